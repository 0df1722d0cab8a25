// Console lines: what Java wrote, as UTF-8, prefixed "[JAVA]", whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/console.h"

namespace {

using torv::port::Console;

struct Lines {
  std::vector<std::string> lines;
  Console console{[this](std::string_view line) { lines.emplace_back(line); }};
  // Bytes as Java's console stream hands them over: sign-extended.
  void put(std::string_view bytes) {
    for (char b : bytes) console.putChar(static_cast<std::int8_t>(b));
  }
};

TEST(Console, Latin1BytesBecomeUtf8) {
  Lines out;
  out.put("caf\xE9 \xA3" "5\n");  // Latin-1 é and £
  ASSERT_EQ(1u, out.lines.size());
  EXPECT_EQ("[JAVA]caf\xC3\xA9 \xC2\xA3" "5\n", out.lines[0]);
}

TEST(Console, Utf8IsWrittenAsItIs) {
  Lines out;
  out.console.setEncoding("utf-8");
  out.put("\xE2\x82\xAC 1\n\xC3\xA9");
  out.console.flush();
  ASSERT_EQ(2u, out.lines.size());
  EXPECT_EQ("[JAVA]\xE2\x82\xAC 1\n", out.lines[0]);
  EXPECT_EQ("[JAVA]\xC3\xA9", out.lines[1]) << "the end of the run adds no line feed";
}

// A line longer than the buffer comes out whole: its pieces continue it,
// without a prefix or line feed between them, and no character is split.
TEST(Console, LongLinesStayWhole) {
  constexpr std::size_t room = Console::kLineUnits - Console::kPrefix.size();
  Lines latin;
  latin.put(std::string(room, 'x') + "y\nz\n");
  ASSERT_EQ(3u, latin.lines.size());
  EXPECT_EQ("[JAVA]" + std::string(room, 'x'), latin.lines[0]);
  EXPECT_EQ("y\n", latin.lines[1]);
  EXPECT_EQ("[JAVA]z\n", latin.lines[2]);

  Lines utf8;
  utf8.console.setEncoding("UTF8");
  utf8.put(std::string(room - 1, 'x') + "\xE2\x82\xAC\n");  // the euro sign straddles the piece's end
  ASSERT_EQ(2u, utf8.lines.size());
  EXPECT_EQ("[JAVA]" + std::string(room - 1, 'x'), utf8.lines[0]);
  EXPECT_EQ("\xE2\x82\xAC\n", utf8.lines[1]);

  Lines huge;
  huge.put(std::string(100000, 'w') + "\n");
  std::string joined;
  for (const std::string& piece : huge.lines) joined += piece;
  EXPECT_EQ("[JAVA]" + std::string(100000, 'w') + "\n", joined);
}

// A block leaves in one write holding its finished lines; an unfinished
// last line waits for the next block. The text is the same as byte by byte.
TEST(Console, BlocksLeaveInOneWrite) {
  const std::string text = "[1]\n  Name: caf\xE9\n  Size: 1K\n  MIDlets:";
  Lines block;
  block.console.putBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  ASSERT_EQ(1u, block.lines.size());
  EXPECT_EQ("[JAVA][1]\n[JAVA]  Name: caf\xC3\xA9\n[JAVA]  Size: 1K\n", block.lines[0]);
  const std::string rest = "\n    [1.1] M\n";
  block.console.putBytes(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
  ASSERT_EQ(2u, block.lines.size());
  EXPECT_EQ("[JAVA]  MIDlets:\n[JAVA]    [1.1] M\n", block.lines[1]);

  // Long lines and UTF-8 that straddles a piece come out as byte by byte.
  constexpr std::size_t room = Console::kLineUnits - Console::kPrefix.size();
  for (const char* encoding : {"ISO-8859-1", "UTF-8"}) {
    const std::string longText = "a\n" + std::string(room - 3, 'x') + "\xE2\x82\xAC" + std::string(3000, 'y') + "\nb";
    Lines bytes, blocks;
    bytes.console.setEncoding(encoding);
    blocks.console.setEncoding(encoding);
    bytes.put(longText);
    blocks.console.putBytes(reinterpret_cast<const std::uint8_t*>(longText.data()), longText.size());
    bytes.console.flush();
    blocks.console.flush();
    std::string one, other;
    for (const std::string& piece : bytes.lines) one += piece;
    for (const std::string& piece : blocks.lines) other += piece;
    EXPECT_EQ(one, other) << encoding;
    EXPECT_EQ(2u, blocks.lines.size()) << encoding << ": one write, then the flush";
  }
}

TEST(Console, OtherEncodingsAreTakenAsLatin1) {
  Lines out;
  out.console.setEncoding("ISO_8859_1");
  out.put("\xFF\n");
  out.console.setEncoding("windows-1252");
  out.put("\xE9\n");
  EXPECT_EQ("[JAVA]\xC3\xBF\n", out.lines[0]);
  EXPECT_EQ("[JAVA]\xC3\xA9\n", out.lines[1]);
}

}  // namespace
