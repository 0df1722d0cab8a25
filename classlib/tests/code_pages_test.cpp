// The native code pages against the charmaps of the locales package, read
// here on their own (TORV_CHARMAPS names their folder): every cell of each
// table, every code of the reverse indexes, every BMP char that has no code.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classlib/natives/codepages/code_page_tables.h"
#include "classlib/natives/codepages/code_pages.h"

namespace {

namespace C = torv::codepages;

constexpr std::int32_t kGb2312 = 20936, kBig5 = 950;
constexpr std::uint16_t kFffd = 0xFFFD;

// Byte sequence (up to 2 bytes, first byte high) -> code point, for every
// line of the charmap that is not commented out.
using Charmap = std::map<std::uint32_t, std::uint32_t>;

Charmap readCharmap(const std::string& name) {
  const char* folder = std::getenv("TORV_CHARMAPS");
  std::string path = std::string(folder != nullptr ? folder : "/usr/share/i18n/charmaps") + "/" + name + ".gz";
  std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzopen(path.c_str(), "rb"), gzclose);
  Charmap codes;
  if (!file) {
    ADD_FAILURE() << "cannot read " << path;
    return codes;
  }
  char line[512];
  bool inside = false;
  while (gzgets(file.get(), line, sizeof line) != nullptr) {
    if (std::strncmp(line, "CHARMAP", 7) == 0) inside = true;
    if (std::strncmp(line, "END CHARMAP", 11) == 0) break;
    if (!inside || std::strncmp(line, "<U", 2) != 0) continue;
    char* end = nullptr;
    unsigned long cp = std::strtoul(line + 2, &end, 16);
    if (*end != '>' || (end[1] != ' ' && end[1] != '\t')) continue;  // a sequence of chars
    const char* p = end + 1;
    while (*p == ' ' || *p == '\t') p++;
    std::uint32_t bytes = 0;
    int count = 0;
    while (p[0] == '/' && p[1] == 'x') {
      bytes = bytes << 8 | static_cast<std::uint32_t>(std::strtoul(std::string(p + 2, 2).c_str(), nullptr, 16));
      count++;
      p += 4;
    }
    if (count == 1 || count == 2) codes[bytes] = static_cast<std::uint32_t>(cp);
  }
  EXPECT_FALSE(codes.empty()) << path;
  return codes;
}

struct Decoded {
  std::vector<std::uint16_t> chars;
  std::int32_t consumed;
};

Decoded decode(std::int32_t key, const std::vector<std::uint8_t>& bytes, std::int32_t capacity = 64) {
  std::vector<std::uint16_t> chars(static_cast<std::size_t>(capacity) + 1, 0x1234);
  std::int32_t consumed = -7;
  std::int32_t n = C::codePageDecode(key, bytes.data(), static_cast<std::int32_t>(bytes.size()), chars.data(),
                                     capacity, &consumed);
  EXPECT_GE(n, 0);
  EXPECT_EQ(0x1234, chars[static_cast<std::size_t>(capacity)]) << "wrote past the capacity";
  chars.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
  return {chars, consumed};
}

std::vector<std::uint8_t> encode(std::int32_t key, const std::vector<std::uint16_t>& chars, std::int32_t capacity = 64) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(capacity) + 1, 0xEE);
  std::int32_t n = C::codePageEncode(key, chars.data(), static_cast<std::int32_t>(chars.size()), bytes.data(), capacity);
  EXPECT_GE(n, 0);
  EXPECT_EQ(0xEE, bytes[static_cast<std::size_t>(capacity)]) << "wrote past the capacity";
  bytes.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
  return bytes;
}

std::vector<std::uint8_t> pair(std::uint32_t code) {
  return {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)};
}

std::uint32_t records(const std::vector<std::uint32_t>& sortedChars) {
  std::uint32_t count = 0, first = 0;
  for (std::uint32_t c : sortedChars) {
    if (count == 0 || c >= first + 32) {
      first = c;
      count++;
    }
  }
  return count;
}

// Every code of a double-byte charmap whose lead is in the decoding table
// decodes to its char (U+FFFD outside the BMP) and encodes back; every other
// pair of the table's rows decodes to U+FFFD; every char of the encoding
// leads encodes to its code, and every other BMP char above 0x7F to '?'.
void checkDoubleByte(std::int32_t key, const Charmap& map, std::uint32_t firstLead, std::uint32_t lastLead,
                     std::uint32_t firstIndexLead, std::uint32_t lastIndexLead, bool (*trail)(std::uint32_t)) {
  std::map<std::uint32_t, std::uint32_t> codeOfChar;
  for (const auto& [code, cp] : map) {
    if (code >= firstIndexLead << 8 && code <= (lastIndexLead << 8 | 0xFF) && cp <= 0xFFFF) codeOfChar[cp] = code;
  }
  int checked = 0;
  for (std::uint32_t lead = firstLead; lead <= lastLead; lead++) {
    for (std::uint32_t t = 0x40; t <= 0xFE; t++) {
      if (!trail(t)) continue;
      std::uint32_t code = lead << 8 | t;
      auto found = map.find(code);
      std::uint16_t expected = found == map.end() || found->second > 0xFFFF ? kFffd
                                                                            : static_cast<std::uint16_t>(found->second);
      Decoded d = decode(key, pair(code));
      ASSERT_EQ(2, d.consumed) << std::hex << code;
      ASSERT_EQ(std::vector<std::uint16_t>{expected}, d.chars) << std::hex << code;
      if (expected != kFffd) {
        ASSERT_EQ(pair(code), encode(key, {expected})) << std::hex << code;
        checked++;
      }
    }
  }
  EXPECT_GT(checked, 7000);
  for (std::uint32_t c = 0x80; c <= 0xFFFF; c++) {
    auto found = codeOfChar.find(c);
    std::vector<std::uint8_t> expected = found == codeOfChar.end() ? std::vector<std::uint8_t>{'?'} : pair(found->second);
    ASSERT_EQ(expected, encode(key, {static_cast<std::uint16_t>(c)})) << std::hex << c;
  }
}

bool gbTrail(std::uint32_t t) { return t >= 0xA1 && t <= 0xFE; }
bool big5Trail(std::uint32_t t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE); }

TEST(Gb2312, EveryCellAndEveryCharAgainstItsCharmap) {
  checkDoubleByte(kGb2312, readCharmap("GB2312"), 0xA1, 0xF7, 0xA1, 0xF7, gbTrail);
}

TEST(Gb2312, IndexHasItsRecordsAndCodes) {
  EXPECT_EQ(589, C::kGb2312Index.recordCount);
  EXPECT_EQ(7445, C::kGb2312Index.codeCount);
  std::vector<std::uint32_t> chars;
  for (const auto& [code, cp] : readCharmap("GB2312")) {
    if (code > 0xFF) chars.push_back(cp);
  }
  std::sort(chars.begin(), chars.end());
  EXPECT_EQ(7445u, chars.size());
  EXPECT_EQ(589u, records(chars));
}

TEST(Big5, EveryCellAndEveryCharAgainstItsCharmap) {
  checkDoubleByte(kBig5, readCharmap("BIG5-HKSCS"), 0xA1, 0xF9, 0x88, 0xFE, big5Trail);
}

TEST(Big5, IndexCoversTheSupplementaryLeads) {
  std::vector<std::uint32_t> chars;
  for (const auto& [code, cp] : readCharmap("BIG5-HKSCS")) {
    if (code >= 0x8800 && cp <= 0xFFFF) chars.push_back(cp);
  }
  std::sort(chars.begin(), chars.end());
  EXPECT_EQ(static_cast<std::int32_t>(chars.size()), C::kBig5Index.codeCount);
  EXPECT_EQ(static_cast<std::int32_t>(records(chars)), C::kBig5Index.recordCount);
  std::printf("Big5 reverse index: %d records, %d codes\n", C::kBig5Index.recordCount, C::kBig5Index.codeCount);
  // A supplementary code encodes, but its lead is no lead of the decoder.
  Charmap map = readCharmap("BIG5-HKSCS");
  ASSERT_EQ(1u, map.count(0x8840));
  std::uint16_t ch = static_cast<std::uint16_t>(map.at(0x8840));
  EXPECT_EQ(pair(0x8840), encode(kBig5, {ch}));
  EXPECT_EQ((std::vector<std::uint16_t>{kFffd, '@'}), decode(kBig5, pair(0x8840)).chars);
}

// The published spot values, and the chars the two sets leave without a code.
TEST(DoubleByte, SpotValues) {
  struct Case {
    std::int32_t key;
    std::uint32_t code;
    std::uint16_t ch;
  } cases[] = {
      {kGb2312, 0xB0A1, 0x554A}, {kGb2312, 0xA1A4, 0x30FB}, {kGb2312, 0xA1AA, 0x2015},
      {kBig5, 0xA440, 0x4E00},   {kBig5, 0xA145, 0x2022},   {kBig5, 0xA1C2, 0x203E},
      {kBig5, 0xA1C3, kFffd},    {kBig5, 0xF9FE, 0xFFED},   {kBig5, 0xC6A1, 0x2460},
      {kBig5, 0xF9D6, 0x7881},   {kGb2312, 0xAAA1, kFffd},  {kGb2312, 0xAFFE, kFffd},
  };
  for (const Case& c : cases) {
    Decoded d = decode(c.key, pair(c.code));
    EXPECT_EQ(std::vector<std::uint16_t>{c.ch}, d.chars) << std::hex << c.code;
    EXPECT_EQ(2, d.consumed) << std::hex << c.code;
  }
  for (std::int32_t key : {kGb2312, kBig5}) {
    EXPECT_EQ((std::vector<std::uint8_t>{'?', 'a', '?'}), encode(key, {0x2593, 'a', 0xE000})) << key;
  }
  // Real characters fill the extension rows.
  int filled = 0;
  for (std::uint32_t code = 0xC6A1; code <= 0xC8FE; code++) {
    if ((code & 0xFF) >= 0xA1 && (code & 0xFF) <= 0xFE && decode(kBig5, pair(code)).chars.at(0) != kFffd) filled++;
  }
  EXPECT_GT(filled, 200);
  for (std::uint32_t code = 0xF9D6; code <= 0xF9FE; code++) EXPECT_NE(kFffd, decode(kBig5, pair(code)).chars.at(0));
}

TEST(DoubleByte, LeadsTrailsAndBoundaries) {
  for (std::int32_t key : {kGb2312, kBig5}) {
    // A lead that ends the bytes is left for the next call.
    Decoded last = decode(key, {'a', 0xB0});
    EXPECT_EQ(std::vector<std::uint16_t>{'a'}, last.chars);
    EXPECT_EQ(1, last.consumed);
    // A lead before a byte that is no trail decodes alone; bytes that are
    // no lead are U+FFFD.
    Decoded alone = decode(key, {0xB0, 0x20, 0x80, 0xFF, 'z'});
    EXPECT_EQ((std::vector<std::uint16_t>{kFffd, ' ', kFffd, kFffd, 'z'}), alone.chars) << key;
    EXPECT_EQ(5, alone.consumed);
    // The capacity stops decoding after whole chars.
    Decoded two = decode(key, {'a', 0xB0, 0xA1, 'b'}, 2);
    EXPECT_EQ(2u, two.chars.size());
    EXPECT_EQ(3, two.consumed);
    Decoded none = decode(key, {'a'}, 0);
    EXPECT_EQ(0, none.consumed);
  }
  // The lead range of each set: 0xF8 is no GB2312 lead, 0xF9 is a Big5 one.
  EXPECT_EQ((std::vector<std::uint16_t>{kFffd, kFffd, 'a'}), decode(kGb2312, {0xF8, 0xA1, 'a'}).chars);
  EXPECT_EQ(1u, decode(kBig5, {0xF9, 0xD6}).chars.size());
  EXPECT_EQ((std::vector<std::uint16_t>{kFffd, 'b'}), decode(kBig5, {0x88, 0x62}).chars);

  // Encoding stops before a char that does not fit, and once the capacity is full.
  std::vector<std::uint16_t> text{'a', 0x4E00, 'b'};
  EXPECT_EQ((std::vector<std::uint8_t>{'a'}), encode(kBig5, text, 2));
  EXPECT_EQ((std::vector<std::uint8_t>{'a', 0xA4, 0x40}), encode(kBig5, text, 3));
  EXPECT_EQ(4, C::codePageEncode(kBig5, text.data(), 3, nullptr, 0));  // measures
  EXPECT_EQ(3, C::codePageEncode(28592, text.data(), 3, nullptr, 0));
}

TEST(CodePages, UnknownKeysAndEmptyInput) {
  std::uint8_t byte = 'a';
  std::uint16_t ch = 'a';
  std::int32_t consumed = 5;
  for (std::int32_t key : {0, 28591, 936, 65001, -1}) {
    EXPECT_EQ(-1, C::codePageDecode(key, &byte, 1, &ch, 1, &consumed)) << key;
    EXPECT_EQ(0, consumed);
    EXPECT_EQ(-1, C::codePageEncode(key, &ch, 1, &byte, 1)) << key;
  }
  for (std::int32_t key : {kGb2312, kBig5, 28595}) {
    EXPECT_EQ(0, C::codePageDecode(key, &byte, 0, &ch, 1, &consumed));
    EXPECT_EQ(0, C::codePageEncode(key, &ch, 0, &byte, 1));
    EXPECT_EQ(0, C::codePageEncode(key, &ch, 1, &byte, 0));
  }
}

// Each single-byte set against its charmap over all 256 bytes. The sets made
// by rule differ from their charmaps only where the exceptions say.
struct SingleByteCase {
  std::int32_t key;
  const char* charmap;
  std::map<std::uint32_t, std::uint16_t> exceptions;
  std::map<std::uint16_t, std::uint8_t> extraEncodings;
};

const std::vector<SingleByteCase>& singleByteCases() {
  static const std::vector<SingleByteCase> cases = {
      {28592, "ISO-8859-2", {}, {}},
      {28593, "ISO-8859-3", {}, {}},
      {28594, "ISO-8859-4", {}, {}},
      {28595, "ISO-8859-5", {}, {}},
      {28596, "ISO-8859-6", {}, {}},
      // The 1987 edition has no euro, drachma or ypogegrammeni.
      {28597, "ISO-8859-7", {{0xA4, kFffd}, {0xA5, kFffd}, {0xAA, kFffd}}, {}},
      // The edition before the direction marks, with an overline at 0xAF.
      {28598, "ISO-8859-8", {{0xAF, 0x203E}, {0xFD, kFffd}, {0xFE, kFffd}}, {}},
      {28599, "ISO-8859-9", {}, {}},
      {28605, "ISO-8859-15", {}, {}},
      {28606, "ISO-8859-16", {}, {}},
      {865, "ISO-8859-10", {}, {}},
      {874, "ISO-8859-11", {}, {{0x0E3B, 0xDB}, {0x0E3C, 0xDC}, {0x0E3D, 0xDD}, {0x0E3E, 0xDE}}},
      {1257, "ISO-8859-13", {}, {}},
      {38598, "ISO-8859-14", {}, {}},
  };
  return cases;
}

TEST(SingleByte, EveryByteAndEveryCharAgainstItsCharmap) {
  EXPECT_EQ(static_cast<std::int32_t>(singleByteCases().size()), C::kSingleByteSetCount);
  for (const SingleByteCase& set : singleByteCases()) {
    SCOPED_TRACE(set.charmap);
    Charmap map = readCharmap(set.charmap);
    std::vector<std::uint8_t> all(256);
    for (int b = 0; b < 256; b++) all[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    Decoded d = decode(set.key, all, 256);
    ASSERT_EQ(256, d.consumed);
    ASSERT_EQ(256u, d.chars.size());
    std::map<std::uint16_t, std::uint8_t> byteOfChar = set.extraEncodings;
    for (std::uint32_t b = 0; b < 256; b++) {
      std::uint16_t expected = kFffd;
      auto found = map.find(b);
      if (b >= 0x80 && b <= 0x9F) expected = kFffd;
      else if (set.exceptions.count(b) != 0) expected = set.exceptions.at(b);
      else if (found != map.end()) expected = static_cast<std::uint16_t>(found->second);
      EXPECT_EQ(expected, d.chars[b]) << std::hex << b;
      if (expected != kFffd) byteOfChar[expected] = static_cast<std::uint8_t>(b);
    }
    for (std::uint32_t c = 0; c <= 0xFFFF; c++) {
      auto found = byteOfChar.find(static_cast<std::uint16_t>(c));
      std::uint8_t expected = found == byteOfChar.end() ? '?' : found->second;
      ASSERT_EQ(std::vector<std::uint8_t>{expected}, encode(set.key, {static_cast<std::uint16_t>(c)})) << std::hex << c;
    }
  }
}

// The Part's own single-byte cases, and the limits of the counts.
TEST(SingleByte, SpotValuesAndCapacity) {
  EXPECT_EQ(0x2116, decode(28595, {0xF0}).chars.at(0));
  EXPECT_EQ(0x203E, decode(28598, {0xAF}).chars.at(0));
  EXPECT_EQ(0x0104, decode(865, {0xA1}).chars.at(0));
  for (const SingleByteCase& set : singleByteCases()) EXPECT_EQ(kFffd, decode(set.key, {0x85}).chars.at(0));
  Decoded cut = decode(28592, {'a', 'b', 'c'}, 2);
  EXPECT_EQ(2u, cut.chars.size());
  EXPECT_EQ(2, cut.consumed);
  EXPECT_EQ((std::vector<std::uint8_t>{'a', '?'}), encode(28592, {'a', 0x4E00, 'c'}, 2));
}

}  // namespace
