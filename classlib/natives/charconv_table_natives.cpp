// Natives of com.torv.io.CharConvTable before the code-page routines are
// linked in: they check their arguments as the real ones do and answer -1,
// "no such code page", for every key, so the table converters decode
// nothing and the Java side reports it (U+FFFD, IOException).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "image_layout.h"

namespace {

namespace L = torv::layout;
using Address = std::uint32_t;

[[noreturn]] void refuse(const char* what) {
  std::fprintf(stderr, "torv: %s: invalid arguments\n", what);
  std::exit(L::kExitFatal);
}

std::uint32_t loadWord(Address a) { return *reinterpret_cast<const std::uint32_t*>(a); }

// Element widths as log2 bytes.
constexpr std::uint32_t kBytes = 0;
constexpr std::uint32_t kChars = 1;
constexpr std::uint32_t kInts = 2;

// The element count of a primitive array of that width at address, or -1
// when the address is not one.
std::int32_t arrayLength(Address array, std::uint32_t log2Width) {
  if (array == 0 || array % 4 != 0) return -1;
  Address typeBlock = loadWord(array + L::kTypeBlock);
  if (typeBlock == 0 || typeBlock % 4 != 0) return -1;
  if (loadWord(typeBlock + L::kTbInstanceSize) != (static_cast<std::uint32_t>(L::kTbArray) | log2Width)) return -1;
  return static_cast<std::int32_t>(loadWord(array + L::kArrayLength));
}

bool validRange(Address array, std::uint32_t log2Width, std::int32_t offset, std::int32_t length) {
  std::int32_t size = arrayLength(array, log2Width);
  return size >= 0 && offset >= 0 && length >= 0 && offset <= size - length;
}

}  // namespace

extern "C" {

std::int32_t Torv_CharConvTable_nativeDecode(std::int32_t, Address src, std::int32_t offset, std::int32_t length,
                                             Address dst, std::int32_t dstOffset, Address consumed) {
  if (!validRange(src, kBytes, offset, length) || !validRange(dst, kChars, dstOffset, 0) ||
      arrayLength(consumed, kInts) < 1) {
    refuse("code page decode");
  }
  *reinterpret_cast<std::int32_t*>(consumed + L::kArrayElements) = 0;
  return -1;
}

std::int32_t Torv_CharConvTable_nativeEncode(std::int32_t, Address src, std::int32_t offset, std::int32_t length,
                                             Address dst, std::int32_t dstOffset) {
  if (!validRange(src, kChars, offset, length) || !validRange(dst, kBytes, dstOffset, 0)) refuse("code page encode");
  return -1;
}

}  // extern "C"
