// Conversions of the native code pages over the generated tables
// (code_page_tables.h). Decoders turn every byte they cannot map into
// U+FFFD and go on; encoders write '?' for a char without a code.
#include "classlib/natives/codepages/code_pages.h"

#include <algorithm>

#include "classlib/natives/codepages/code_page_tables.h"

namespace torv::codepages {

namespace {

// Both entry points compare these keys before they search kSingleByteSets, so a single-byte set
// given either value would never be reached.
enum : std::int32_t { kKeyGb2312 = 20936, kKeyBig5 = 950 };
constexpr std::uint8_t kNoCode = '?';

const SingleByteSet* singleByteSet(std::int32_t key) {
  for (std::int32_t i = 0; i < kSingleByteSetCount; i++) {
    if (kSingleByteSets[i].key == key) return &kSingleByteSets[i];
  }
  return nullptr;
}

// One byte gives one char, so the smaller of count and capacity is both the bytes consumed and the
// chars written.
std::int32_t decodeSingleByte(const SingleByteSet& set, const std::uint8_t* bytes, std::int32_t count,
                              std::uint16_t* chars, std::int32_t capacity, std::int32_t* consumed) {
  std::int32_t n = std::min(count, capacity);
  for (std::int32_t i = 0; i < n; i++) {
    std::uint8_t b = bytes[i];
    // 0xA0 has to be caught here because set.high starts at 0xA1: it would index -1, while 0xFF
    // reads high[94].
    if (b < 0x80 || b == 0xA0) chars[i] = b;
    else if (b < 0xA0) chars[i] = kUnmapped;
    else chars[i] = set.high[b - 0xA1];
  }
  *consumed = n;
  return n;
}

// The table cell of a double-byte pair, or -1 when the trail byte does not
// belong to one (the lead then decodes alone).
std::int32_t gb2312Cell(std::uint8_t lead, std::uint8_t trail) {
  if (trail < 0xA1 || trail > 0xFE) return -1;
  // The two lead ranges are packed without a gap: 0xA1-0xA9 take rows 0-8, 0xB0 takes row 9 and
  // 0xF7 row 80, the last of kGb2312Rows.
  std::int32_t row = lead <= 0xA9 ? lead - 0xA1 : lead >= 0xB0 ? lead - 0xB0 + 9 : -2;
  // Unlike -1, this makes the decoder consume both bytes for a single U+FFFD.
  if (row == -2) return -2;  // the empty leads 0xAA-0xAF
  return row * 94 + (trail - 0xA1);
}

// The lead is not checked here; decodeDoubleByte passes only 0xA1-0xF9. The pair F9 FE gives 88 *
// 157 + 156 = 13972, the table's last cell.
std::int32_t big5Cell(std::uint8_t lead, std::uint8_t trail) {
  std::int32_t column;
  if (trail >= 0x40 && trail <= 0x7E) column = trail - 0x40;
  else if (trail >= 0xA1 && trail <= 0xFE) column = 63 + (trail - 0xA1);
  else return -1;
  return (lead - 0xA1) * 157 + column;
}

// The cell function returns a table index, -1 to reject the trail, or another negative value for a
// well-formed pair without a char. Each pass writes at most one char, so testing out < capacity
// once per pass is enough.
template <typename Cell>
std::int32_t decodeDoubleByte(const std::uint16_t* table, std::uint8_t firstLead, std::uint8_t lastLead, Cell cell,
                              const std::uint8_t* bytes, std::int32_t count, std::uint16_t* chars,
                              std::int32_t capacity, std::int32_t* consumed) {
  std::int32_t in = 0, out = 0;
  while (in < count && out < capacity) {
    std::uint8_t b = bytes[in];
    if (b < 0x80) {
      chars[out++] = b;
      in++;
    } else if (b >= firstLead && b <= lastLead) {
      // The lead is not counted in consumed, so a call given only a lead returns 0 with 0
      // consumed, and the caller must present that byte again with its trail.
      if (in + 1 == count) break;  // the trail may come with the next bytes
      std::int32_t at = cell(b, bytes[in + 1]);
      // Only the lead is used up and the trail is read again as a byte of its own: B0 41 in GB2312
      // gives U+FFFD, then 'A'.
      if (at == -1) {
        chars[out++] = kUnmapped;
        in++;
      } else {
        chars[out++] = at < 0 ? kUnmapped : table[at];
        in += 2;
      }
    } else {
      chars[out++] = kUnmapped;
      in++;
    }
  }
  *consumed = in;
  return out;
}

std::int32_t encodeSingleByte(const SingleByteSet& set, const std::uint16_t* chars, std::int32_t count,
                              std::uint8_t* bytes, std::int32_t capacity) {
  // Measuring ignores capacity; every char takes one byte, '?' included.
  if (bytes == nullptr) return count;
  std::int32_t n = std::min(count, capacity);
  const SingleByteCode* begin = set.reverse;
  const SingleByteCode* end = set.reverse + set.reverseCount;
  for (std::int32_t i = 0; i < n; i++) {
    std::uint16_t c = chars[i];
    if (c < 0x80 || c == 0xA0) {
      bytes[i] = static_cast<std::uint8_t>(c);
      continue;
    }
    const SingleByteCode* found =
        std::lower_bound(begin, end, c, [](const SingleByteCode& code, std::uint16_t ch) { return code.ch < ch; });
    // lower_bound may stop at the end or at the next greater char, so both tests are needed before
    // the byte is used.
    bytes[i] = found != end && found->ch == c ? found->byte : kNoCode;
  }
  return n;
}

std::int32_t encodeDoubleByte(const ReverseIndex& index, const std::uint16_t* chars, std::int32_t count,
                              std::uint8_t* bytes, std::int32_t capacity) {
  std::int32_t written = 0;
  for (std::int32_t i = 0; i < count; i++) {
    std::uint16_t c = chars[i];
    // ASCII and chars without a code both become -1 and need one byte; the write below tells them
    // apart by c again.
    std::int32_t code = c < 0x80 ? -1 : reverseLookup(index, c);
    std::int32_t need = code < 0 ? 1 : 2;
    if (bytes == nullptr) {
      written += need;
      continue;
    }
    // A two-byte code is never split: with one byte left, encoding stops here even if a later
    // ASCII char would fit.
    if (need > capacity - written) break;
    if (code >= 0) {
      bytes[written++] = static_cast<std::uint8_t>(code >> 8);
      bytes[written++] = static_cast<std::uint8_t>(code);
    } else {
      bytes[written++] = c < 0x80 ? static_cast<std::uint8_t>(c) : kNoCode;
    }
  }
  return written;
}

}  // namespace

std::int32_t reverseLookup(const ReverseIndex& index, std::uint16_t c) {
  const ReverseRecord* begin = index.records;
  const ReverseRecord* end = index.records + index.recordCount;
  // The last record whose first char is not above c.
  const ReverseRecord* next =
      std::upper_bound(begin, end, c, [](std::uint16_t ch, const ReverseRecord& r) { return ch < r.first; });
  // An empty index, or a char below the first record, has no record before next to read.
  if (next == begin) return -1;
  const ReverseRecord& record = next[-1];
  std::uint32_t bit = static_cast<std::uint32_t>(c - record.first);
  // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
  if (bit >= 32 || (record.present >> bit & 1) == 0) return -1;
  // Codes are stored only for present chars, so the position is the number of set bits below this
  // one. With present = 0b10110 and bit 4, below is 0b00110, giving codes[rank + 2].
  std::uint32_t below = bit == 0 ? 0 : record.present & ((1u << bit) - 1);
  return index.codes[record.rank + __builtin_popcount(below)];
}

std::int32_t codePageDecode(std::int32_t key, const std::uint8_t* bytes, std::int32_t byteCount,
                            std::uint16_t* chars, std::int32_t capacity, std::int32_t* consumed) {
  // Negative counts are treated as zero, so the loops below do not run.
  byteCount = std::max(byteCount, 0);
  capacity = std::max(capacity, 0);
  *consumed = 0;
  if (key == kKeyGb2312)
    return decodeDoubleByte(kGb2312Decode, 0xA1, 0xF7, gb2312Cell, bytes, byteCount, chars, capacity, consumed);
  if (key == kKeyBig5)
    return decodeDoubleByte(kBig5Decode, 0xA1, 0xF9, big5Cell, bytes, byteCount, chars, capacity, consumed);
  const SingleByteSet* set = singleByteSet(key);
  if (set == nullptr) return -1;
  return decodeSingleByte(*set, bytes, byteCount, chars, capacity, consumed);
}

std::int32_t codePageEncode(std::int32_t key, const std::uint16_t* chars, std::int32_t charCount,
                            std::uint8_t* bytes, std::int32_t capacity) {
  charCount = std::max(charCount, 0);
  capacity = std::max(capacity, 0);
  if (key == kKeyGb2312) return encodeDoubleByte(kGb2312Index, chars, charCount, bytes, capacity);
  if (key == kKeyBig5) return encodeDoubleByte(kBig5Index, chars, charCount, bytes, capacity);
  const SingleByteSet* set = singleByteSet(key);
  // An unknown key gives -1 even when only measuring, so the result must be checked before it is
  // used as a size.
  if (set == nullptr) return -1;
  return encodeSingleByte(*set, chars, charCount, bytes, capacity);
}

}  // namespace torv::codepages
