// The natives of com.torv.io.CharConvTable: the table-driven converters'
// decode and encode steps over the native code pages (codepages/); and of
// com.torv.io.CharConvLatin1, its conversions of whole blocks. Every
// array and range is checked before a byte is read: a null array raises
// NullPointerException, an array of the wrong kind IllegalArgumentException,
// a range outside its array ArrayIndexOutOfBoundsException. The code pages
// call no Java, so element addresses stay valid while they run.
#include <algorithm>
#include <cstdint>

#include "classlib/natives/codepages/code_pages.h"
#include "core/natives/java_arrays.h"
#include "core/natives/native_services.h"

namespace {

namespace N = torv::natives;
using Address = std::uint32_t;

// The length of a primitive array of the width, raising for null or another object.
std::int32_t checkedLength(Address array, std::uint32_t log2Width) {
  if (array == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t length = N::primitiveArrayLength(array, log2Width);
  if (length < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return length;
}

void checkRange(std::int32_t length, std::int32_t offset, std::int32_t count) {
  if (!N::rangeInside(length, offset, count)) Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
}

// A block step's checks: the source range inside its array, the
// destination offset inside its own. The elements that fit from there.
std::int32_t blockCount(Address src, std::uint32_t srcWidth, std::int32_t offset, std::int32_t length, Address dst,
                        std::uint32_t dstWidth, std::int32_t dstOffset) {
  checkRange(checkedLength(src, srcWidth), offset, length);
  std::int32_t capacity = checkedLength(dst, dstWidth);
  checkRange(capacity, dstOffset, 0);
  return std::min(length, capacity - dstOffset);
}

}  // namespace

extern "C" {

// Decodes src[offset, offset + length) into dst from dstOffset up to its
// end; consumed[0] = the bytes used. Returns the chars written, -1 for an
// unknown key.
std::int32_t Torv_CharConvTable_nativeDecode(std::int32_t key, Address src, std::int32_t offset, std::int32_t length,
                                             Address dst, std::int32_t dstOffset, Address consumed) {
  checkRange(checkedLength(src, N::kByteElements), offset, length);
  std::int32_t capacity = checkedLength(dst, N::kCharElements);
  checkRange(capacity, dstOffset, 0);
  checkRange(checkedLength(consumed, N::kIntElements), 0, 1);
  std::int32_t used = 0;
  std::int32_t chars = torv::codepages::codePageDecode(key, N::arrayElements<const std::uint8_t>(src) + offset, length,
                                                       N::arrayElements<std::uint16_t>(dst) + dstOffset,
                                                       capacity - dstOffset, &used);
  *N::arrayElements<std::int32_t>(consumed) = used;
  return chars;
}

// Encodes src[offset, offset + length) into dst from dstOffset up to its
// end. Returns the bytes written, -1 for an unknown key.
std::int32_t Torv_CharConvTable_nativeEncode(std::int32_t key, Address src, std::int32_t offset, std::int32_t length,
                                             Address dst, std::int32_t dstOffset) {
  checkRange(checkedLength(src, N::kCharElements), offset, length);
  std::int32_t capacity = checkedLength(dst, N::kByteElements);
  checkRange(capacity, dstOffset, 0);
  return torv::codepages::codePageEncode(key, N::arrayElements<const std::uint16_t>(src) + offset, length,
                                         N::arrayElements<std::uint8_t>(dst) + dstOffset, capacity - dstOffset);
}

// ISO-8859-1 in whole blocks: widens src[offset, offset + length) into dst
// from dstOffset, each byte the char of its value, as far as dst holds.
// Returns the chars written.
std::int32_t Torv_CharConvLatin1_widen(Address src, std::int32_t offset, std::int32_t length, Address dst,
                                       std::int32_t dstOffset) {
  std::int32_t count = blockCount(src, N::kByteElements, offset, length, dst, N::kCharElements, dstOffset);
  const std::uint8_t* from = N::arrayElements<const std::uint8_t>(src) + offset;
  std::uint16_t* to = N::arrayElements<std::uint16_t>(dst) + dstOffset;
  for (std::int32_t i = 0; i < count; i++) to[i] = from[i];
  return count;
}

// Narrows src[offset, offset + length) into dst from dstOffset, a char above
// U+00FF as '?', as far as dst holds. Returns the bytes written.
std::int32_t Torv_CharConvLatin1_narrow(Address src, std::int32_t offset, std::int32_t length, Address dst,
                                        std::int32_t dstOffset) {
  std::int32_t count = blockCount(src, N::kCharElements, offset, length, dst, N::kByteElements, dstOffset);
  const std::uint16_t* from = N::arrayElements<const std::uint16_t>(src) + offset;
  std::uint8_t* to = N::arrayElements<std::uint8_t>(dst) + dstOffset;
  for (std::int32_t i = 0; i < count; i++) to[i] = static_cast<std::uint8_t>(from[i] < 0x100 ? from[i] : '?');
  return count;
}

}  // extern "C"
