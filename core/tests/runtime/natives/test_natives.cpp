// Natives of torvtest.natives.NativeServicesTests: each calls one native
// service the way a native of the class library would and hands the result
// back to Java. Bound by natives.txt beside this file. Arguments arrive as
// addresses (r0-r3, then the stack); a bad argument raises
// IllegalArgumentException, as any native's would.
//
// No native here holds a C++ resource across a service call: a service that
// throws abandons these frames (an open NativeRoots scope is harmless then).
#include <climits>
#include <cstdint>
#include <cstring>

#include "core/natives/addresses.h"
#include "core/natives/native_roots.h"
#include "core/natives/native_services.h"
#include "image_layout.h"

namespace {

namespace L = torv::layout;
using torv::natives::addressOf;
using torv::natives::pointerAt;
using Address = std::uint32_t;

// Room for the class names and texts of the tests.
constexpr std::int32_t kTextBytes = 256;

std::uint32_t loadWord(Address a) { return *pointerAt<const std::uint32_t>(a); }

// Word -1 of an array class's type block: the array mark and log2 of the element width.
constexpr std::uint32_t arrayShape(std::uint32_t log2Width) {
  return static_cast<std::uint32_t>(L::kTbArray) | log2Width;
}

// The length of a primitive array of the given shape; raises for null or another type.
std::int32_t checkedLength(Address array, std::uint32_t shape) {
  if (array == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  Address typeBlock = loadWord(array + L::kTypeBlock);
  if (loadWord(typeBlock + L::kTbInstanceSize) != shape) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return static_cast<std::int32_t>(loadWord(array + L::kArrayLength));
}

template <typename T>
T* elements(Address array) {
  return pointerAt<T>(array + L::kArrayElements);
}

// The buffer of a byte[] for size bytes.
char* byteBuffer(Address array, std::int32_t size) {
  std::int32_t length = checkedLength(array, arrayShape(0));
  if (size < 0 || size > length) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return elements<char>(array);
}

// A String as NUL-terminated modified UTF-8 in text; nullptr for null.
const char* utf8Text(Address string, char (&text)[kTextBytes]) {
  if (string == 0) return nullptr;
  if (Torv_StringToUtf8(string, text, kTextBytes) < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return text;
}

}  // namespace

extern "C" {

Address TorvTest_Natives_newLike(Address model) {
  if (model == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  Address cls = loadWord(loadWord(model + L::kTypeBlock) + L::kTbClass);
  return Torv_NewObject(cls);
}

Address TorvTest_Natives_newArray(std::int32_t kind, std::int32_t length) {
  switch (kind) {
    case 'Z': return Torv_NewBooleanArray(length);
    case 'B': return Torv_NewByteArray(length);
    case 'C': return Torv_NewCharArray(length);
    case 'S': return Torv_NewShortArray(length);
    case 'I': return Torv_NewIntArray(length);
    case 'J': return Torv_NewLongArray(length);
    case 'L': return Torv_NewObjectArray(length);
    default: Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  }
}

// The chars go to native memory first: the service allocates before it reads
// them, and the array may move or go then.
Address TorvTest_Natives_fromChars(Address chars, std::int32_t length, std::int32_t orNull) {
  std::uint16_t text[kTextBytes];
  const std::uint16_t* from = nullptr;
  if (chars != 0) {
    if (length > checkedLength(chars, arrayShape(1)) || length > kTextBytes) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
    if (length > 0) {
      std::memcpy(text, elements<const std::uint16_t>(chars), static_cast<std::size_t>(length) * sizeof text[0]);
    }
    from = text;
  }
  return orNull != 0 ? Torv_NewStringFromCharsOrNull(from, length) : Torv_NewStringFromChars(from, length);
}

// The bytes go to native memory first, as a native's own text would be; the
// NUL-terminated form (length -1) gets a NUL after the array's bytes.
Address TorvTest_Natives_fromUtf8(Address bytes, std::int32_t length, std::int32_t orNull) {
  char text[kTextBytes + 1];
  const char* from = nullptr;
  if (bytes != 0) {
    std::int32_t available = checkedLength(bytes, arrayShape(0));
    std::int32_t copied = length < 0 ? available : length;
    if (copied > available || copied > kTextBytes) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
    std::memcpy(text, elements<const char>(bytes), static_cast<std::size_t>(copied));
    text[copied] = '\0';
    from = text;
  }
  if (length == -1) return orNull != 0 ? Torv_NewStringUTFOrNull(from) : Torv_NewStringUTF(from);
  return orNull != 0 ? Torv_NewStringUTFLengthOrNull(from, length) : Torv_NewStringUTFLength(from, length);
}

Address TorvTest_Natives_emptyString(std::int32_t length, std::int32_t orNull) {
  return orNull != 0 ? Torv_NewEmptyStringOrNull(length) : Torv_NewEmptyString(length);
}

std::int32_t TorvTest_Natives_toCString(Address string, Address buffer, std::int32_t size) {
  return Torv_StringToCString(string, byteBuffer(buffer, size), size);
}

std::int32_t TorvTest_Natives_regionToCString(Address string, std::int32_t offset, std::int32_t count,
                                              Address buffer, std::int32_t size) {
  return Torv_StringRegionToCString(string, offset, count, byteBuffer(buffer, size), size);
}

Address TorvTest_Natives_interned(Address text, std::int32_t length, std::int32_t slashToDot) {
  char utf[kTextBytes];
  return Torv_FindInternedString(utf8Text(text, utf), length, slashToDot);
}

std::int32_t TorvTest_Natives_toUtf8(Address string, Address buffer, std::int32_t size) {
  return Torv_StringToUtf8(string, byteBuffer(buffer, size), size);
}

std::int32_t TorvTest_Natives_regionToUtf8(Address string, std::int32_t offset, std::int32_t count, Address buffer,
                                           std::int32_t size) {
  return Torv_StringRegionToUtf8(string, offset, count, byteBuffer(buffer, size), size);
}

std::int32_t TorvTest_Natives_fieldValue(Address object, Address name, Address signature, std::int32_t flags) {
  constexpr std::int32_t kNoField = INT32_MIN;
  if (object == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  char nameText[kTextBytes];
  char signatureText[kTextBytes];
  Address cls = loadWord(loadWord(object + L::kTypeBlock) + L::kTbClass);
  // The service allocates, so the object may move: registered as a root.
  torv::natives::NativeRoots roots;
  roots.push(&object);
  std::uint32_t id = Torv_FindField(cls, utf8Text(name, nameText), utf8Text(signature, signatureText), flags);
  if (id == 0) return kNoField;
  Address field = (flags & TORV_STATIC_FIELD) != 0 ? id : object + id;
  return static_cast<std::int32_t>(loadWord(field));
}

void TorvTest_Natives_throwByCode(std::int32_t code) { Torv_ThrowByCode(code); }

// The address of an object, so that a test can see whether it moved.
Address TorvTest_Natives_addressOf(Address object) { return object; }

// Keeps object in a registered local and a pointer to data[index] in a
// registered interior pointer across Torv_CollectGarbage(mode), then adds one
// to the element through the pointer and answers the local.
Address TorvTest_Natives_keepAcross(Address object, Address data, std::int32_t index, std::int32_t mode) {
  std::int32_t length = checkedLength(data, arrayShape(2));
  if (index < 0 || index >= length) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  Address element = data + L::kArrayElements + 4 * static_cast<Address>(index);
  torv::natives::NativeRoots roots;
  roots.push(&object);
  roots.pushInterior(&element, data);
  Torv_CollectGarbage(mode);
  *pointerAt<std::uint32_t>(element) += 1;
  return object;
}

// Compacts from inside a native: what the calling Java code keeps in its
// registers must stay where it is.
void TorvTest_Natives_compact() { Torv_CollectGarbage(TORV_GC_COMPACT); }

void TorvTest_Natives_throwBy(std::int32_t how, Address className, Address message, Address thrown) {
  char name[kTextBytes];
  char text[kTextBytes];
  switch (how) {
    case 0: Torv_ThrowByName(utf8Text(className, name), message);
    case 1: Torv_ThrowNew(utf8Text(className, name));
    case 2: Torv_ThrowNewMessage(utf8Text(className, name), utf8Text(message, text));
    case 3: Torv_Throw(thrown);
    default: Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  }
}

}  // extern "C"

extern "C" {

// Torv_FindClass of a name; the class record of an object's class for the others.
Address TorvTest_Natives_findClass(Address name, std::int32_t slashToDot) { return Torv_FindClass(name, slashToDot); }

std::int32_t TorvTest_Natives_assignable(Address target, Address other) {
  if (target == 0 || other == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  auto classOf = [](Address o) { return loadWord(loadWord(o + L::kTypeBlock) + L::kTbClass); };
  return Torv_IsAssignableFrom(classOf(target), classOf(other));
}

std::int32_t TorvTest_Natives_instance(Address model, Address object) {
  if (model == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  return Torv_IsInstance(loadWord(loadWord(model + L::kTypeBlock) + L::kTbClass), object);
}

// Torv_GetHeapMemory for a given size: base and size 0 (the heap does not grow), as base + size.
std::int32_t TorvTest_Natives_heapMemoryFor(std::int32_t size) {
  std::uint32_t base = 0x1234;
  auto slot = static_cast<std::uint32_t>(size);
  Torv_GetHeapMemory(&base, &slot);
  Torv_ReleaseHeapMemory(base);
  return static_cast<std::int32_t>(base + slot);
}

}  // extern "C"
