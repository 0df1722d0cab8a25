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
    writePiece(true);
  } else if (count_ == bytes_.size()) {
    writePiece(false);
  }
}

void Console::flush() {
  if (count_ > 0) writePiece(false);
}

void Console::writePiece(bool endsLine) {
  // A piece must not split a UTF-8 character: its start waits for the next piece.
  std::size_t carried = !endsLine && encoding_ == Encoding::Utf8 ? unfinishedTail(bytes_.data(), count_) : 0;
  if (carried == count_) carried = 0;
  std::string text(atLineStart_ ? kPrefix : std::string_view());
  for (std::size_t i = 0; i < count_ - carried; i++) {
    std::uint8_t b = bytes_[i];
    if (encoding_ == Encoding::Latin1 && b >= 0x80) {
      text += static_cast<char>(0xC0 | b >> 6);
      text += static_cast<char>(0x80 | (b & 0x3F));
    } else {
      text += static_cast<char>(b);
    }
  }
  writer_(text);
  atLineStart_ = endsLine;
  for (std::size_t i = 0; i < carried; i++) bytes_[i] = bytes_[count_ - carried + i];
  count_ = carried;
}

Console& systemConsole() {
  static Console console([](std::string_view line) { platform::writeStandardOutput(line); });
  return console;
}

}  // namespace torv::port
