/*
 * Converts between UTF-16 units and bytes in memory the caller supplies, allocating nothing. The
 * two conversions to bytes write as much as fits and still end it with a NUL, while the widening
 * one counts first and writes only if the whole text fits.
 */
#include "core/natives/string_conversions.h"

#include <cstdint>
#include <limits>

namespace torv::natives {

namespace {

std::int32_t atLeastZero(std::int32_t n) { return n < 0 ? 0 : n; }

// Bytes the modified UTF-8 form of one UTF-16 unit takes.
std::int32_t utf8Length(std::uint16_t c) {
  // Char 0 fails this test and takes two bytes, C0 80, so the encoded text never holds a zero byte
  // before its end.
  if (c != 0 && c < 0x80) return 1;
  if (c < 0x800) return 2;
  return 3;
}

// count + 1 without overflow; -1 when it does not fit.
std::int32_t plusNul(std::int64_t length) {
  return length < std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(length + 1) : -1;
}

}  // namespace

std::int32_t utf16ToLatin1(const std::uint16_t* chars, std::int32_t count, char* buffer, std::int32_t size) {
  count = atLeastZero(count);
  size = atLeastZero(size);
  if (buffer == nullptr || size == 0) return plusNul(count);
  // One byte is held back for the NUL: 5 chars into size 5 copy 4 and give -1, into size 6 they
  // give 6.
  std::int32_t copied = count < size ? count : size - 1;
  for (std::int32_t i = 0; i < copied; i++) {
    std::uint16_t c = chars[i];
    buffer[i] = static_cast<char>(c == 0 || c > 0xFF ? '?' : c);
  }
  buffer[copied] = '\0';
  return copied == count ? plusNul(count) : -1;
}

std::int32_t latin1ToUtf16(const char* bytes, std::int32_t count, std::uint16_t* buffer, std::int32_t byteSize) {
  count = atLeastZero(count);
  std::int32_t length = 0;
  while (length < count && bytes[length] != '\0') length++;
  if (buffer == nullptr) return length;
  // Halving the size avoids the overflow that doubling length could cause; 5 bytes hold 2 chars.
  if (length > atLeastZero(byteSize) / 2) return -1;
  for (std::int32_t i = 0; i < length; i++) {
    // Without the unsigned step, byte E9 would widen to FFE9 where char is signed.
    buffer[i] = static_cast<unsigned char>(bytes[i]);
  }
  return length;
}

std::int32_t utf16ToUtf8(const std::uint16_t* chars, std::int32_t count, char* buffer, std::int32_t size) {
  count = atLeastZero(count);
  size = atLeastZero(size);
  if (buffer == nullptr || size == 0) {
    std::int64_t length = 0;
    for (std::int32_t i = 0; i < count; i++) length += utf8Length(chars[i]);
    return plusNul(length);
  }
  std::int32_t at = 0;
  for (std::int32_t i = 0; i < count; i++) {
    std::uint16_t c = chars[i];
    std::int32_t length = utf8Length(c);
    // Keeps at below size, so a NUL has room at either exit. At 3 of 5 bytes, a two-byte char is
    // refused.
    if (size - at <= length) {
      buffer[at] = '\0';
      return -1;
    }
    if (length == 1) {
      buffer[at++] = static_cast<char>(c);
    } else if (length == 2) {
      buffer[at++] = static_cast<char>(0xC0 | (c >> 6 & 0x1F));
      buffer[at++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // For example, 20AC becomes E2 82 AC.
      buffer[at++] = static_cast<char>(0xE0 | (c >> 12));
      buffer[at++] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      buffer[at++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  buffer[at] = '\0';
  return at + 1;
}

}  // namespace torv::natives
