// Natives of torvtest.natives.CheckedServicesTests: each hands its arguments
// to one checked service (checked_services.h) unchanged, so that the Java
// side can make every misuse the checks must catch. Bound by natives.txt
// beside this file.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/natives/addresses.h"
#include "core/natives/checked_services.h"
#include "core/natives/native_roots.h"
#include "core/natives/native_services.h"
#include "image_layout.h"

namespace {

namespace L = torv::layout;
using torv::natives::addressOf;
using torv::natives::pointerAt;
using Address = std::uint32_t;

constexpr std::int32_t kTextBytes = 256;
constexpr std::int32_t kCopyBytes = 256;

std::uint32_t loadWord(Address a) { return *pointerAt<const std::uint32_t>(a); }

// The length of a byte[] (its shape checked), raising for anything else.
std::int32_t byteArrayLength(Address array) {
  if (array == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  Address typeBlock = loadWord(array + L::kTypeBlock);
  if (loadWord(typeBlock + L::kTbInstanceSize) != static_cast<std::uint32_t>(L::kTbArray)) {
    Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  }
  return static_cast<std::int32_t>(loadWord(array + L::kArrayLength));
}

// A word block shaped like an object whose type block names a class record
// that does not name it back.
alignas(8) std::uint32_t fakeClass[32];
alignas(8) std::uint32_t fakeTypeBlock[4];
alignas(8) std::uint32_t fakeObject[4];

// Memory the tests hand to the heap as chunks.
constexpr std::int32_t kChunkBytes = 64 * 1024;
alignas(64) unsigned char firstChunk[kChunkBytes];
alignas(64) unsigned char secondChunk[kChunkBytes];

}  // namespace

extern "C" {

void TorvTest_Checked_verify(Address object, std::int32_t kind) { Torv_KniVerifyObject(object, kind); }

Address TorvTest_Checked_invalidObject() {
  fakeTypeBlock[0] = addressOf(fakeClass);
  fakeObject[0] = addressOf(fakeTypeBlock);
  return addressOf(fakeObject);
}

void TorvTest_Checked_verifyAddress(std::int32_t address, std::int32_t kind) {
  Torv_KniVerifyObject(static_cast<Address>(address), kind);
}

std::int32_t TorvTest_Checked_fieldId(Address object, Address name, Address signature, std::int32_t flags) {
  if (object == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  char nameText[kTextBytes];
  char signatureText[kTextBytes];
  if (Torv_StringToUtf8(name, nameText, kTextBytes) < 0 || Torv_StringToUtf8(signature, signatureText, kTextBytes) < 0) {
    Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  }
  Address cls = loadWord(loadWord(object + L::kTypeBlock) + L::kTbClass);
  return static_cast<std::int32_t>(Torv_FindField(cls, nameText, signatureText, flags));
}

std::int32_t TorvTest_Checked_fieldWord(Address object, std::int32_t id, std::int32_t type, Address value) {
  return static_cast<std::int32_t>(loadWord(Torv_KniGetFieldAddress(object, static_cast<Address>(id), type, value)));
}

void TorvTest_Checked_setField(Address object, std::int32_t id, std::int32_t type, Address value) {
  Torv_KniSetObjectField(object, static_cast<Address>(id), type, value);
}

// Copies the region through a native buffer into chars (a char[] at least count long).
void TorvTest_Checked_stringRegion(Address string, std::int32_t offset, std::int32_t count, Address chars) {
  std::uint16_t buffer[kTextBytes] = {};
  if (chars == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t room = static_cast<std::int32_t>(loadWord(chars + L::kArrayLength));
  bool fits = count >= 0 && count <= room && count <= kTextBytes;
  Torv_KniGetStringRegion(string, offset, count, buffer);
  if (!fits) return;
  std::memcpy(pointerAt<void>(chars + L::kArrayElements), buffer, 2 * static_cast<std::size_t>(count));
}

std::int32_t TorvTest_Checked_elementWord(Address array, std::int32_t index, std::int32_t type, Address value) {
  return static_cast<std::int32_t>(loadWord(Torv_KniGetArrayElementAddress(array, index, type, value)));
}

void TorvTest_Checked_setElement(Address array, std::int32_t index, std::int32_t type, Address value) {
  Torv_KniSetObjectArrayElement(array, index, type, value);
}

// The five-argument service with a native buffer between it and bytes (a byte[]).
void TorvTest_Checked_copyRegion(Address array, std::int32_t offset, std::int32_t count, Address bytes,
                                 std::int32_t direction) {
  unsigned char buffer[kCopyBytes] = {};
  std::int32_t length = byteArrayLength(bytes);
  std::size_t shared = static_cast<std::size_t>(std::clamp(std::min(count, length), 0, kCopyBytes));
  unsigned char* javaBytes = pointerAt<unsigned char>(bytes + L::kArrayElements);
  if (direction != 0) std::memcpy(buffer, javaBytes, shared);
  Torv_KniCopyArrayRegion(array, offset, count > kCopyBytes ? kCopyBytes : count, buffer, direction);
  if (direction == 0) std::memcpy(pointerAt<unsigned char>(bytes + L::kArrayElements), buffer, shared);
}

void TorvTest_Checked_fatalError(Address message) {
  char text[kTextBytes];
  if (Torv_StringToUtf8(message, text, kTextBytes) < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  KNI_FatalError(text);
}

// which 0: the first test chunk, 1: the second; size may go beyond it only to test the refusal.
std::int32_t TorvTest_Checked_addChunk(std::int32_t which, std::int32_t size) {
  return Torv_AddHeapChunk(addressOf(which == 0 ? firstChunk : secondChunk), size, 0);
}

std::int32_t TorvTest_Checked_releaseChunk(std::int32_t which) {
  return Torv_ReleaseHeapChunk(addressOf(which == 0 ? firstChunk : secondChunk));
}

std::int32_t TorvTest_Checked_replaceFirstChunk() {
  return Torv_ReplaceHeapChunk(addressOf(firstChunk), addressOf(secondChunk), kChunkBytes, 0);
}

std::int32_t TorvTest_Checked_chunkBytes() { return kChunkBytes; }

// Whether an address lies in test chunk which.
std::int32_t TorvTest_Checked_inChunk(Address object, std::int32_t which) {
  Address start = addressOf(which == 0 ? firstChunk : secondChunk);
  return object >= start && object < start + kChunkBytes;
}

}  // extern "C"
