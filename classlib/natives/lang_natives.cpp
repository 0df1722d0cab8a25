// Native methods of java.lang. They are bound to the image by the table in
// classlib/natives.txt and called directly by compiled code with the arguments
// in r0-r3 (r0 = this for instance methods; a long takes r2:r3). Object
// arguments arrive as their addresses.
//
// The few left only read the image or write to the console; everything else of
// java.lang calls the runtime core in Java. They raise no Java exception: an
// argument that their Java callers never pass ends the process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "image_layout.h"
#include "port/os_services.h"

extern "C" {
extern const std::uint32_t torv_image[];
extern const std::uint32_t torv_image_end[];
}

namespace {

namespace L = torv::layout;
using Address = std::uint32_t;

[[noreturn]] void refuse(const char* what) {
  std::fprintf(stderr, "torv: %s: invalid arguments\n", what);
  std::exit(L::kExitFatal);
}

Address addressOf(const void* p) { return static_cast<Address>(reinterpret_cast<std::uintptr_t>(p)); }
std::uint32_t loadWord(Address a) { return *reinterpret_cast<const std::uint32_t*>(a); }

bool inImage(Address a, std::uint32_t size) {
  Address begin = addressOf(torv_image);
  Address end = addressOf(torv_image_end);
  return a >= begin && a <= end && size <= end - a;
}

// The element count of a byte[] at address, or -1 when the address is not one.
std::int32_t byteArrayLength(Address array) {
  if (array == 0 || array % 4 != 0) return -1;
  Address typeBlock = loadWord(array + L::kTypeBlock);
  if (typeBlock == 0 || typeBlock % 4 != 0) return -1;
  // Word -1 of an array's type block: the array mark and log2 of the element width.
  std::uint32_t shape = loadWord(typeBlock + L::kTbInstanceSize);
  if (shape != static_cast<std::uint32_t>(L::kTbArray)) return -1;
  return static_cast<std::int32_t>(loadWord(array + L::kArrayLength));
}

}  // namespace

extern "C" {



// The image's intern table, from its header.
Address Torv_String_imageInternTable() { return torv_image[L::kImageHeaderInternTable]; }

// A character of a string without an array. Only the image's strings have
// none, so the address must be an even address inside the image.
std::uint32_t Torv_String_loadChar(Address address) {
  if (address % 2 != 0 || !inImage(address, 2)) refuse("String.loadChar");
  return *reinterpret_cast<const std::uint16_t*>(address);
}



// Hands length bytes of a byte[] from offset to the port layer's console
// in one block: the console turns them into "[JAVA]" lines of UTF-8.
void Torv_Console_writeBytes(Address array, std::int32_t offset, std::int32_t length) {
  std::int32_t size = byteArrayLength(array);
  if (size < 0 || offset < 0 || length < 0 || offset > size - length) refuse("console write");
  KRX_os_consoleWrite(reinterpret_cast<const std::uint8_t*>(array + L::kArrayElements + offset), length);
}

}  // extern "C"
