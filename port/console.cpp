#include "port/console.h"

#include <algorithm>
#include <cstring>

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
  const auto byte = static_cast<std::uint8_t>(c);
  putBytes(&byte, 1);
}

void Console::putBytes(const std::uint8_t* bytes, std::size_t count) {
  std::string out;
  std::size_t i = 0;
  while (i < count) {
    std::size_t take = std::min(bytes_.size() - count_, count - i);
    const void* lineFeed = std::memchr(bytes + i, '\n', take);
    if (lineFeed != nullptr) take = static_cast<std::size_t>(static_cast<const std::uint8_t*>(lineFeed) - (bytes + i)) + 1;
    std::memcpy(bytes_.data() + count_, bytes + i, take);
    count_ += take;
    i += take;
    if (lineFeed != nullptr) {
      takePiece(true, out);
    } else if (count_ == bytes_.size()) {
      takePiece(false, out);
    }
  }
  if (!out.empty()) writer_(out);
}

void Console::flush() {
  if (count_ == 0) return;
  std::string out;
  takePiece(false, out);
  writer_(out);
}

void Console::takePiece(bool endsLine, std::string& out) {
  // A piece must not split a UTF-8 character: its start waits for the next piece.
  std::size_t carried = !endsLine && encoding_ == Encoding::Utf8 ? unfinishedTail(bytes_.data(), count_) : 0;
  if (carried == count_) carried = 0;
  if (atLineStart_) out += kPrefix;
  const std::size_t length = count_ - carried;
  const char* text = reinterpret_cast<const char*>(bytes_.data());
  if (encoding_ == Encoding::Utf8) {
    out.append(text, length);
  } else {
    // Runs of ASCII go over as they are; only bytes from 0x80 take two.
    std::size_t run = 0;
    for (std::size_t k = 0; k < length; k++) {
      std::uint8_t b = bytes_[k];
      if (b < 0x80) continue;
      out.append(text + run, k - run);
      out += static_cast<char>(0xC0 | b >> 6);
      out += static_cast<char>(0x80 | (b & 0x3F));
      run = k + 1;
    }
    out.append(text + run, length - run);
  }
  atLineStart_ = endsLine;
  for (std::size_t k = 0; k < carried; k++) bytes_[k] = bytes_[count_ - carried + k];
  count_ = carried;
}

Console& systemConsole() {
  static Console console([](std::string_view line) { platform::writeStandardOutput(line); });
  return console;
}

}  // namespace torv::port
