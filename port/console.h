// Console output of System.out and System.err: Java hands over blocks of
// bytes, encoded in Java's default encoding. Lines go to standard output as
// UTF-8, each prefixed "[JAVA]"; the finished lines of one block leave in
// one write, and only an unfinished last line waits for the next block. A
// line longer than the buffer is written in pieces that continue it: no
// line feed is added and no character is split.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace torv::port {

class Console {
 public:
  enum class Encoding { Latin1, Utf8 };
  // Receives the text in pieces; a piece ends a line only when it ends in a line feed.
  using Writer = std::function<void(std::string_view text)>;

  static constexpr std::string_view kPrefix = "[JAVA]";
  static constexpr std::size_t kLineUnits = 511;  // prefix included

  explicit Console(Writer writer) : writer_(std::move(writer)) {}

  // The encoding that "microedition.encoding" names: UTF-8 is written as it
  // is; any other is taken as ISO-8859-1, Java's default.
  void setEncoding(std::string_view encodingName);
  void putChar(std::int32_t c);
  void putBytes(const std::uint8_t* bytes, std::size_t count);
  // Writes what is buffered of the current line (at the end of the run).
  void flush();

 private:
  // Appends the buffered piece, converted and with the prefix at a line start, to out.
  void takePiece(bool endsLine, std::string& out);

  Writer writer_;
  Encoding encoding_ = Encoding::Latin1;
  std::array<std::uint8_t, kLineUnits - kPrefix.size()> bytes_{};
  std::size_t count_ = 0;
  bool atLineStart_ = true;
};

// The console of this process, writing to standard output.
Console& systemConsole();

}  // namespace torv::port
