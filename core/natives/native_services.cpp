/*
 * Gives natives C entry points for throwing Java exceptions, creating objects, arrays and Strings,
 * looking up classes and fields, and collecting garbage. Most turn their arguments into 32-bit
 * words and pass them through one helper to a Java routine at an image label; copying String text,
 * copying memory and the heap-memory and code-cache services are done in C++. A call into Java may
 * run the collector, so a native must register the references it keeps across one as roots, and
 * find character pointers again afterwards. The throwing services do not come back to their
 * caller.
 */
#include "core/natives/native_services.h"

#include <cstdint>
#include <cstring>

#include "core/natives/addresses.h"
#include "core/runtime/call_in.h"
#include "core/natives/java_string.h"
#include "core/natives/native_roots.h"
#include "core/natives/port_fatal.h"
#include "core/natives/string_conversions.h"
#include "image_layout.h"

// The Java side (com.torv.vm.natives.NativeServices), at the labels the image exports.
extern "C" {
// Only the addresses of these symbols matter: they are entry points handed to torv_call_java, not
// characters to read.
extern char torv_java_NativeServices_throwByCode[];
extern char torv_java_NativeServices_throwByName[];
extern char torv_java_NativeServices_throwNewMessage[];
extern char torv_java_NativeServices_throwObject[];
extern char torv_java_NativeServices_newObject[];
extern char torv_java_NativeServices_newArray[];
extern char torv_java_NativeServices_newStringFromChars[];
extern char torv_java_NativeServices_newStringUTF[];
extern char torv_java_NativeServices_newStringUTFLength[];
extern char torv_java_NativeServices_newEmptyString[];
extern char torv_java_NativeServices_findField[];
extern char torv_java_NativeServices_collectGarbage[];
extern char torv_java_InternTable_findUtf8[];
extern char torv_java_ClassServices_findClass[];
extern char torv_java_ClassServices_isAssignableFrom[];
extern char torv_java_ClassServices_isInstance[];
extern char torv_java_ClassServices_kniFatalError[];
// The port layer's heap area; absent from programs that link only an image.
void KRX_os_getHeapChunk(std::uint32_t* base, std::uint32_t* size);
}
#pragma weak KRX_os_getHeapChunk

namespace {

namespace L = torv::layout;
using torv::natives::addressOf;

// The codes of the public header are the ones the Java side reads.
static_assert(TORV_NULL_POINTER == L::kNativeNullPointer);
static_assert(TORV_ARRAY_INDEX_OUT_OF_BOUNDS == L::kNativeArrayIndexOutOfBounds);
static_assert(TORV_STRING_INDEX_OUT_OF_BOUNDS == L::kNativeStringIndexOutOfBounds);
static_assert(TORV_ILLEGAL_ARGUMENT == L::kNativeIllegalArgument);
static_assert(TORV_OUT_OF_MEMORY == L::kNativeOutOfMemory);
static_assert(TORV_IO_EXCEPTION == L::kNativeIoException);
static_assert(TORV_INDEX_OUT_OF_BOUNDS == L::kNativeIndexOutOfBounds);
static_assert(TORV_STATIC_FIELD == L::kAccStatic);
static_assert(TORV_GC_COLLECT == L::kGcCollect);
static_assert(TORV_GC_COMPACT == L::kGcCompact);
static_assert(TORV_GC_RELEASE_CHUNKS == L::kGcReleaseChunks);
// pushInteriorRoot writes this mark ahead of a three-word root, so it must equal the value in the
// image's layout.
static_assert(torv::natives::kInteriorRootMark == static_cast<std::uint32_t>(L::kNativeRootInterior));

// Type codes of the array service (the Java newarray codes).
enum ArrayType : std::uint32_t {
  kReferenceArray = L::kArrayTypeReference,
  kBooleanArray = L::kArrayTypeBoolean,
  kCharArray = L::kArrayTypeChar,
  kByteArray = L::kArrayTypeByte,
  kShortArray = L::kArrayTypeShort,
  kIntArray = L::kArrayTypeInt,
  kLongArray = L::kArrayTypeLong,
};

// The single way into Java from here. Unused arguments go as 0, and the result is a raw word that
// the caller reads as a reference, a number or a truth value.
std::uint32_t call(const char* label, std::uint32_t a0 = 0, std::uint32_t a1 = 0, std::uint32_t a2 = 0,
                   std::uint32_t a3 = 0) {
  return torv_call_java(label, a0, a1, a2, a3);
}

// Keeps the bits as they are: -1 becomes 0xFFFFFFFF, so a negative length is not filtered out
// before the Java routine sees it.
std::uint32_t word(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// For the Java routines that always throw.
[[noreturn]] void callThrowing(const char* label, std::uint32_t a0, std::uint32_t a1 = 0) {
  call(label, a0, a1);
  // Reached only if the Java routine returns after all. Ending the process here keeps the promise
  // of noreturn, on which checks such as the one in checkedString depend: they go straight on to
  // use the value they tested.
  KRX_os_fatalError("a throwing native service returned");
}

std::uint32_t newArray(ArrayType type, std::int32_t length) {
  return call(torv_java_NativeServices_newArray, type, word(length));
}

// orNull travels as 1 or 0 and is the only difference between a plain service and its OrNull twin.
// chars goes over as a bare address, so a pointer into a Java object could go stale if the
// collector moves that object during the call.
std::uint32_t newStringFromChars(const std::uint16_t* chars, std::int32_t length, bool orNull) {
  return call(torv_java_NativeServices_newStringFromChars, addressOf(chars), word(length), orNull);
}

std::uint32_t newStringUtf(const char* utf, bool orNull) {
  return call(torv_java_NativeServices_newStringUTF, addressOf(utf), orNull);
}

std::uint32_t newStringUtfLength(const char* bytes, std::int32_t length, bool orNull) {
  return call(torv_java_NativeServices_newStringUTFLength, addressOf(bytes), word(length), orNull);
}

std::uint32_t newEmptyString(std::int32_t length, bool orNull) {
  return call(torv_java_NativeServices_newEmptyString, word(length), orNull);
}

// The characters of a String a native passed in; throws for null.
torv::natives::StringChars checkedString(std::uint32_t string) {
  // Does not return for null, so stringChars never reads fields relative to address 0.
  if (string == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  return torv::natives::stringChars(string);
}

// Null is tested before the range, so a null String with a bad range raises the null-pointer code.
// Of a 5-char String, offset 3 with count 2 passes, while offset 4 with count 2 throws. The result
// points into the String and must be used before the next call into Java.
torv::natives::StringChars checkedRegion(std::uint32_t string, std::int32_t offset, std::int32_t count) {
  torv::natives::StringChars text = checkedString(string);
  if (!torv::natives::selectRegion(text, offset, count)) Torv_ThrowByCode(TORV_STRING_INDEX_OUT_OF_BOUNDS);
  return text;
}

}  // namespace

extern "C" {

void Torv_ThrowByCode(std::int32_t code) { callThrowing(torv_java_NativeServices_throwByCode, word(code)); }

// className is C text, but message is already a reference and is passed on unchanged;
// Torv_ThrowNew gives 0 for it.
void Torv_ThrowByName(const char* className, std::uint32_t message) {
  callThrowing(torv_java_NativeServices_throwByName, addressOf(className), message);
}

void Torv_ThrowNew(const char* className) { Torv_ThrowByName(className, 0); }

// Both arguments are C text here, so a native can throw with a message without creating a String
// first.
void Torv_ThrowNewMessage(const char* className, const char* message) {
  callThrowing(torv_java_NativeServices_throwNewMessage, addressOf(className), addressOf(message));
}

void Torv_Throw(std::uint32_t throwable) { callThrowing(torv_java_NativeServices_throwObject, throwable); }

std::uint32_t Torv_NewObject(std::uint32_t cls) { return call(torv_java_NativeServices_newObject, cls); }

std::uint32_t Torv_NewBooleanArray(std::int32_t length) { return newArray(kBooleanArray, length); }
std::uint32_t Torv_NewByteArray(std::int32_t length) { return newArray(kByteArray, length); }
std::uint32_t Torv_NewCharArray(std::int32_t length) { return newArray(kCharArray, length); }
std::uint32_t Torv_NewShortArray(std::int32_t length) { return newArray(kShortArray, length); }
std::uint32_t Torv_NewIntArray(std::int32_t length) { return newArray(kIntArray, length); }
std::uint32_t Torv_NewLongArray(std::int32_t length) { return newArray(kLongArray, length); }
// Only the type code and the length reach Java; the caller has no way to name an element class.
std::uint32_t Torv_NewObjectArray(std::int32_t length) { return newArray(kReferenceArray, length); }

std::uint32_t Torv_NewStringFromChars(const std::uint16_t* chars, std::int32_t length) {
  return newStringFromChars(chars, length, false);
}
std::uint32_t Torv_NewStringUTF(const char* utf) { return newStringUtf(utf, false); }
std::uint32_t Torv_NewStringUTFLength(const char* bytes, std::int32_t length) {
  return newStringUtfLength(bytes, length, false);
}
std::uint32_t Torv_NewEmptyString(std::int32_t length) { return newEmptyString(length, false); }

std::uint32_t Torv_NewStringFromCharsOrNull(const std::uint16_t* chars, std::int32_t length) {
  return newStringFromChars(chars, length, true);
}
std::uint32_t Torv_NewStringUTFOrNull(const char* utf) { return newStringUtf(utf, true); }
std::uint32_t Torv_NewStringUTFLengthOrNull(const char* bytes, std::int32_t length) {
  return newStringUtfLength(bytes, length, true);
}
std::uint32_t Torv_NewEmptyStringOrNull(std::int32_t length) { return newEmptyString(length, true); }

// The characters are read where they lie, with no call into Java between finding and copying them,
// so the String needs no root here.
std::int32_t Torv_StringToCString(std::uint32_t string, char* buffer, std::int32_t size) {
  torv::natives::StringChars text = checkedString(string);
  return torv::natives::utf16ToLatin1(text.chars, text.count, buffer, size);
}

std::int32_t Torv_StringRegionToCString(std::uint32_t string, std::int32_t offset, std::int32_t count, char* buffer,
                                        std::int32_t size) {
  torv::natives::StringChars text = checkedRegion(string, offset, count);
  return torv::natives::utf16ToLatin1(text.chars, text.count, buffer, size);
}

std::int32_t Torv_StringToUtf8(std::uint32_t string, char* buffer, std::int32_t size) {
  torv::natives::StringChars text = checkedString(string);
  return torv::natives::utf16ToUtf8(text.chars, text.count, buffer, size);
}

// offset and count are in UTF-16 chars, not UTF-8 bytes, so a region can begin or end in the
// middle of a surrogate pair.
std::int32_t Torv_StringRegionToUtf8(std::uint32_t string, std::int32_t offset, std::int32_t count, char* buffer,
                                     std::int32_t size) {
  torv::natives::StringChars text = checkedRegion(string, offset, count);
  return torv::natives::utf16ToUtf8(text.chars, text.count, buffer, size);
}

// The lookup runs Java code, so a caller that still needs its object afterwards must hold it as a
// root, as fileFields does; that caller also takes 0 to mean not found.
std::uint32_t Torv_FindField(std::uint32_t cls, const char* name, const char* signature, std::int32_t flags) {
  return call(torv_java_NativeServices_findField, cls, addressOf(name), addressOf(signature), word(flags));
}

std::uint32_t Torv_FindInternedString(const char* utf, std::int32_t length, std::int32_t slashToDot) {
  if (utf == nullptr) return 0;
  // The length goes third, behind a fixed 0, and any non-zero slashToDot is reduced to 1.
  return call(torv_java_InternTable_findUtf8, addressOf(utf), 0, word(length), slashToDot != 0);
}

void Torv_CopyMemory(const void* source, void* destination, std::int32_t count) {
  // Without the test, a count of -1 would become a huge size_t. memmove lets the two ranges
  // overlap, as when elements shift within one array.
  if (count > 0) std::memmove(destination, source, static_cast<std::size_t>(count));
}

// mode is passed on unread; the TORV_GC asserts above keep its values equal to those of the
// image's layout.
void Torv_CollectGarbage(std::int32_t mode) { call(torv_java_NativeServices_collectGarbage, word(mode)); }

std::uint32_t Torv_FindClass(std::uint32_t name, std::int32_t slashToDot) {
  return call(torv_java_ClassServices_findClass, name, slashToDot != 0);
}

std::int32_t Torv_IsAssignableFrom(std::uint32_t cls, std::uint32_t other) {
  // The comparison turns any non-zero word into exactly 1.
  return call(torv_java_ClassServices_isAssignableFrom, cls, other) != 0;
}

std::int32_t Torv_IsInstance(std::uint32_t cls, std::uint32_t object) {
  return call(torv_java_ClassServices_isInstance, cls, object) != 0;
}

void KNI_FatalError(const char* message) {
  call(torv_java_ClassServices_kniFatalError, addressOf(message));
  // The Java routine gets the message first; should it return, the process still ends here with a
  // fixed text.
  KRX_os_fatalError("KNI_FatalError called");
}

// size is read as well as written, so the caller must set it beforehand. A non-zero size is
// answered with 0 for both values, and only a size of 0 asks the port for its area.
void Torv_GetHeapMemory(std::uint32_t* base, std::uint32_t* size) {
  if (base == nullptr || size == nullptr) return;
  if (*size != 0) {
    *base = 0;
    *size = 0;
    return;
  }
  *base = 0;
  // The symbol is weak, so its address is null when no port layer is linked; base and size then
  // both stay 0.
  if (&KRX_os_getHeapChunk != nullptr) KRX_os_getHeapChunk(base, size);
}

void Torv_ReleaseHeapMemory(std::uint32_t) {}

void Torv_SyncCodeCache(std::uint32_t address, std::int32_t length) {
  // The last test refuses a range whose end would wrap past 32 bits: at address 0xFFFFFFF0, length
  // 0x0F passes and 0x10 is refused.
  if (address == 0 || length <= 0 || address > 0xFFFFFFFFu - static_cast<std::uint32_t>(length)) return;
  char* start = torv::natives::pointerAt<char>(address);
  // Where instruction and data caches are separate, the processor could otherwise run stale
  // instructions after code is written. The end address is exclusive.
  __builtin___clear_cache(start, start + length);
}

}  // extern "C"
