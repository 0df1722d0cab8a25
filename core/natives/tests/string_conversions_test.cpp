// The text conversions of natives, at the buffer sizes where they change
// behaviour: exactly fitting, one byte short, size 0 and a null buffer.
#include "core/natives/string_conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using torv::natives::latin1ToUtf16;
using torv::natives::utf16ToLatin1;
using torv::natives::utf16ToUtf8;

// The pointer refers to the string's own storage, so the string must outlive the call that uses
// it.
const std::uint16_t* units(const std::u16string& s) { return reinterpret_cast<const std::uint16_t*>(s.data()); }
std::int32_t count(const std::u16string& s) { return static_cast<std::int32_t>(s.size()); }

// A buffer filled with a marker, so that bytes written beyond what a call
// reports show up.
std::vector<char> marked(std::size_t size) { return std::vector<char>(size + 4, '#'); }

// A result of 0 or more counts the NUL; -1 reports truncation, and even then what was written ends
// in a NUL.
struct Latin1Case {
  const char16_t* input;
  std::int32_t size;
  std::int32_t result;
  std::string written;  // bytes written, the NUL included; the next byte must be untouched
};

TEST(Utf16ToLatin1, CopiesWhatFitsAndReportsTruncation) {
  // With size 4 "abc" fits exactly and gives 4; with size 3 only "ab" and the NUL fit and the
  // result is -1. Chars above 0xFF, such as U+0100 and U+20AC, come out as '?'.
  const Latin1Case cases[] = {
      {u"abc", 4, 4, std::string("abc\0", 4)},
      {u"abc", 3, -1, std::string("ab\0", 3)},
      {u"abc", 1, -1, std::string("\0", 1)},
      {u"", 1, 1, std::string("\0", 1)},
      {u"a\u00E9\u00FF", 8, 4, std::string("a\xE9\xFF\0", 4)},
      {u"\u0100x\u20AC", 8, 4, std::string("?x?\0", 4)},
  };
  for (const Latin1Case& c : cases) {
    std::u16string input = c.input;
    std::vector<char> buffer = marked(static_cast<std::size_t>(c.size));
    EXPECT_EQ(c.result, utf16ToLatin1(units(input), count(input), buffer.data(), c.size));
    EXPECT_EQ(c.written, std::string(buffer.data(), c.written.size()));
    // The four extra marker bytes make this index valid even when the call fills all c.size bytes.
    EXPECT_EQ('#', buffer[c.written.size()]);
  }
}

TEST(Utf16ToLatin1, ZeroAsCharBecomesQuestionMark) {
  // The explicit length keeps the zero inside the string; construction from the literal alone
  // would stop at it.
  std::u16string input(u"a\0b", 3);
  char buffer[8];
  EXPECT_EQ(4, utf16ToLatin1(units(input), count(input), buffer, 8));
  EXPECT_EQ(std::string("a?b\0", 4), std::string(buffer, 4));
}

TEST(Utf16ToLatin1, SizeZeroOrNullBufferWritesNothing) {
  std::u16string input = u"hello";
  char buffer[] = "####";
  // With no room to write, the result is the size needed: 5 chars and the NUL give 6.
  EXPECT_EQ(6, utf16ToLatin1(units(input), count(input), buffer, 0));
  EXPECT_EQ(6, utf16ToLatin1(units(input), count(input), nullptr, 10));
  EXPECT_EQ(std::string("####"), buffer);
}

struct Utf8Case {
  std::u16string input;
  std::int32_t size;
  std::int32_t result;
  std::string written;
};

TEST(Utf16ToUtf8, WritesWholeCharsOnly) {
  // A char goes in only if all its bytes and the final NUL fit. U+00E9 takes 2 bytes, so size 3
  // holds it, while size 2 gives just the NUL and -1. The zero char becomes C0 80, which keeps NUL
  // bytes out of the text. The boundary case adds up to 1 + 2 + 2 + 3 and the NUL, 9 in all.
  const Utf8Case cases[] = {
      {u"\u00E9", 3, 3, "\xC3\xA9" + std::string(1, '\0')},
      {u"\u00E9", 2, -1, std::string(1, '\0')},
      {u"a\u00E9", 3, -1, "a" + std::string(1, '\0')},
      {u"\u20AC", 4, 4, "\xE2\x82\xAC" + std::string(1, '\0')},
      {u"\u20AC", 3, -1, std::string(1, '\0')},
      {std::u16string(1, u'\0'), 3, 3, "\xC0\x80" + std::string(1, '\0')},
      {u"\u007F\u0080\u07FF\u0800", 16, 9, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80" + std::string(1, '\0')},
      // Each half of a surrogate pair on its own.
      {u"\U0001F600", 16, 7, "\xED\xA0\xBD\xED\xB8\x80" + std::string(1, '\0')},
      {u"", 1, 1, std::string(1, '\0')},
  };
  for (const Utf8Case& c : cases) {
    std::vector<char> buffer = marked(static_cast<std::size_t>(c.size));
    EXPECT_EQ(c.result, utf16ToUtf8(units(c.input), count(c.input), buffer.data(), c.size));
    EXPECT_EQ(c.written, std::string(buffer.data(), c.written.size()));
    EXPECT_EQ('#', buffer[c.written.size()]);
  }
}

TEST(Utf16ToUtf8, SizeZeroOrNullBufferMeasures) {
  std::u16string input(u"a\u00E9\u20AC\0", 4);
  char buffer[] = "####";
  // The terms are the bytes of 'a', U+00E9, U+20AC, the embedded zero as C0 80, and the closing
  // NUL.
  EXPECT_EQ(1 + 2 + 3 + 2 + 1, utf16ToUtf8(units(input), count(input), nullptr, 0));
  EXPECT_EQ(9, utf16ToUtf8(units(input), count(input), buffer, 0));
  EXPECT_EQ(std::string("####"), buffer);
}

TEST(Latin1ToUtf16, WidensUpToNulOrCount) {
  std::uint16_t buffer[8] = {};
  // The last argument is the buffer's size in bytes, not in chars, and the result counts chars
  // without a terminator.
  EXPECT_EQ(3, latin1ToUtf16("a\xE9z", 3, buffer, sizeof buffer));
  EXPECT_EQ(0x61, buffer[0]);
  EXPECT_EQ(0xE9, buffer[1]);
  EXPECT_EQ(0x7A, buffer[2]);
  // The NUL after "ab" ends the text although the count allows 5.
  EXPECT_EQ(2, latin1ToUtf16("ab\0cd", 5, buffer, sizeof buffer));
  EXPECT_EQ(2, latin1ToUtf16("abcd", 2, buffer, sizeof buffer));
}

TEST(Latin1ToUtf16, RefusesTooSmallBufferAndCountsWithNull) {
  std::uint16_t buffer[4] = {7, 7, 7, 7};
  // Three chars need 6 bytes, so 5 is refused outright; there is no partial copy as in
  // utf16ToLatin1.
  EXPECT_EQ(-1, latin1ToUtf16("abc", 3, buffer, 5));
  EXPECT_EQ(7, buffer[0]);  // nothing written
  EXPECT_EQ(3, latin1ToUtf16("abc", 3, buffer, 6));
  EXPECT_EQ(3, latin1ToUtf16("abc", 3, nullptr, 0));
  // A negative count gives 0 rather than -1, even with no room in the buffer.
  EXPECT_EQ(0, latin1ToUtf16("abc", -1, buffer, 0));
}

}  // namespace
