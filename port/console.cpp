#include "port/console.h"

#include "platform/output.h"

namespace torv::port {

namespace {

// Encoding names compare as the converters do: case and "-", "_" ignored.
std::string normalised(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

// Bytes of an unfinished UTF-8 sequence at the end of bytes (0 when the
// last sequence is complete or not UTF-8 at all).
std::size_t unfinishedTail(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t back = 1; back <= 3 && back <= count; back++) {
    std::uint8_t b = bytes[count - back];
    if ((b & 0xC0) == 0x80) continue;  // continuation byte: look further back
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

void Console::setEncoding(std::string_view encodingName) {
  encoding_ = normalised(encodingName) == "UTF8" ? Encoding::Utf8 : Encoding::Latin1;
}

void Console::putChar(std::int32_t c) {
  bytes_[count_++] = static_cast<std::uint8_t>(c);
  if (c == '\n') {
    writeLine(false);
  } else if (count_ == bytes_.size()) {
    writeLine(true);
  }
}

void Console::flush() {
  if (count_ > 0) writeLine(true);
}

void Console::writeLine(bool cut) {
  // A cut line must not split a UTF-8 character: its start moves on.
  std::size_t carried = cut && encoding_ == Encoding::Utf8 ? unfinishedTail(bytes_.data(), count_) : 0;
  if (carried == count_) carried = 0;
  std::string line(kPrefix);
  for (std::size_t i = 0; i < count_ - carried; i++) {
    std::uint8_t b = bytes_[i];
    if (encoding_ == Encoding::Latin1 && b >= 0x80) {
      line += static_cast<char>(0xC0 | b >> 6);
      line += static_cast<char>(0x80 | (b & 0x3F));
    } else {
      line += static_cast<char>(b);
    }
  }
  if (cut) line += '\n';
  writer_(line);
  for (std::size_t i = 0; i < carried; i++) bytes_[i] = bytes_[count_ - carried + i];
  count_ = carried;
}

Console& systemConsole() {
  static Console console([](std::string_view line) { platform::writeStandardOutput(line); });
  return console;
}

}  // namespace torv::port
