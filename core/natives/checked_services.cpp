/*
 * Gives native code C functions that do their work in compiled Java: object, field, string and
 * array access, creating strings and exceptions, and managing heap chunks. Each function turns its
 * arguments into 32-bit words and passes them through call() to an exported Java label, whose r0
 * becomes the result where there is one. The throwing and string-creating functions also pass the
 * address of the running native's pending-exception word, so they need a generated native frame.
 * Array region copies are split: Java supplies the start address and the bytes are moved here.
 */
#include "core/natives/checked_services.h"

#include <cstdint>
#include <cstring>

#include "core/natives/addresses.h"
#include "core/natives/port_fatal.h"
#include "core/runtime/call_in.h"

// The Java side (com.torv.vm.natives.CheckedServices, HeapChunkServices), at the labels the image exports.
extern "C" {
// Declared as char arrays so that the bare name is the address of the compiled code, which is what
// torv_call_java takes; the bytes are not read as data here.
extern char torv_java_CheckedServices_verifyObject[];
extern char torv_java_CheckedServices_fieldAddress[];
extern char torv_java_CheckedServices_setObjectField[];
extern char torv_java_CheckedServices_stringRegion[];
extern char torv_java_CheckedServices_elementAddress[];
extern char torv_java_CheckedServices_setObjectElement[];
extern char torv_java_CheckedServices_arrayCopyAddress[];
extern char torv_java_PendingExceptions_throwNew[];
extern char torv_java_PendingExceptions_newString[];
extern char torv_java_PendingExceptions_newStringUTF[];
extern std::uint32_t Torv_nativeArgs;
extern char torv_java_HeapChunkServices_addChunk[];
extern char torv_java_HeapChunkServices_releaseChunk[];
extern char torv_java_HeapChunkServices_replaceChunk[];
}

namespace {

using torv::natives::addressOf;

// Keeps the bit pattern: -1 travels as 0xFFFFFFFF, so a negative offset or index reaches Java
// still negative.
std::uint32_t word(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// Registers a caller does not use are passed as 0.
std::uint32_t call(const char* label, std::uint32_t a0, std::uint32_t a1 = 0, std::uint32_t a2 = 0,
                   std::uint32_t a3 = 0) {
  return torv_call_java(label, a0, a1, a2, a3);
}

// The pending-exception word of the running generated native frame: the word below its argument block.
std::uint32_t pendingWord() {
  // Zero means there is no argument block, and subtracting from it would wrap to 0xFFFFFFFC. With
  // the block at 0x1000 the answer is 0xFFC.
  if (Torv_nativeArgs == 0) KRX_os_fatalError("No pending-exception word: the native was not called through a generated frame");
  return Torv_nativeArgs - 4;
}

}  // namespace

extern "C" {

// pendingWord() is evaluated before Java is entered, so a call without a generated frame stops
// there.
std::int32_t Torv_KniThrowNew(std::uint32_t className, std::uint32_t message) {
  return static_cast<std::int32_t>(call(torv_java_PendingExceptions_throwNew, className, message, pendingWord()));
}

std::uint32_t Torv_KniNewString(const std::uint16_t* chars, std::int32_t length) {
  return call(torv_java_PendingExceptions_newString, addressOf(chars), word(length), pendingWord());
}

// No length is passed with utf. Any non-zero slashToDot is normalised to 1, so Java sees a plain 0
// or 1.
std::uint32_t Torv_KniNewStringUTF(const char* utf, std::int32_t slashToDot) {
  return call(torv_java_PendingExceptions_newStringUTF, addressOf(utf), slashToDot != 0 ? 1u : 0u, pendingWord());
}

void Torv_KniVerifyObject(std::uint32_t object, std::int32_t kind) {
  call(torv_java_CheckedServices_verifyObject, object, word(kind));
}

// The result is a raw address as a 32-bit word, not a reference or the field's value.
std::uint32_t Torv_KniGetFieldAddress(std::uint32_t object, std::uint32_t fieldId, std::int32_t typeCode,
                                      std::uint32_t value) {
  return call(torv_java_CheckedServices_fieldAddress, object, fieldId, word(typeCode), value);
}

void Torv_KniSetObjectField(std::uint32_t object, std::uint32_t fieldId, std::int32_t typeCode, std::uint32_t value) {
  call(torv_java_CheckedServices_setObjectField, object, fieldId, word(typeCode), value);
}

void Torv_KniGetStringRegion(std::uint32_t string, std::int32_t offset, std::int32_t count, std::uint16_t* buffer) {
  // A null buffer is accepted only for an empty region, and is checked before Java gets the
  // address to write to.
  if (buffer == nullptr && count != 0) KRX_os_fatalError("Invalid NULL pointer");
  call(torv_java_CheckedServices_stringRegion, string, word(offset), word(count), addressOf(buffer));
}

std::uint32_t Torv_KniGetArrayElementAddress(std::uint32_t array, std::int32_t index, std::int32_t typeCode,
                                             std::uint32_t value) {
  return call(torv_java_CheckedServices_elementAddress, array, word(index), word(typeCode), value);
}

void Torv_KniSetObjectArrayElement(std::uint32_t array, std::int32_t index, std::int32_t typeCode,
                                   std::uint32_t value) {
  call(torv_java_CheckedServices_setObjectElement, array, word(index), word(typeCode), value);
}

// count is in bytes, as memmove takes it. A non-zero direction copies from buffer into the array,
// zero from the array into buffer.
void Torv_KniCopyArrayRegion(std::uint32_t array, std::int32_t offset, std::int32_t count, void* buffer,
                             std::int32_t direction) {
  if (buffer == nullptr && count != 0) KRX_os_fatalError("Invalid NULL pointer");
  // Java checks the range and answers where it starts; nothing runs between that and the copy.
  std::uint32_t start = call(torv_java_CheckedServices_arrayCopyAddress, array, word(offset), word(count));
  // Comes after the Java call so that an empty region still has its array and range checked; it
  // also keeps a null buffer away from memmove.
  if (count == 0) return;
  void* elements = torv::natives::pointerAt<void>(start);
  // memmove rather than memcpy, so a buffer overlapping the array's elements is still copied
  // correctly.
  if (direction != 0) {
    std::memmove(elements, buffer, static_cast<std::size_t>(count));
  } else {
    std::memmove(buffer, elements, static_cast<std::size_t>(count));
  }
}

// pinCapable goes in as 0 or 1, and any non-zero answer from Java comes back as 1.
std::int32_t Torv_AddHeapChunk(std::uint32_t address, std::int32_t size, std::int32_t pinCapable) {
  return call(torv_java_HeapChunkServices_addChunk, address, word(size), pinCapable != 0) != 0;
}

std::int32_t Torv_ReleaseHeapChunk(std::uint32_t address) {
  return call(torv_java_HeapChunkServices_releaseChunk, address) != 0;
}

// Uses all four argument registers, so another parameter would not fit through call().
std::int32_t Torv_ReplaceHeapChunk(std::uint32_t oldAddress, std::uint32_t newAddress, std::int32_t size,
                                   std::int32_t pinCapable) {
  return call(torv_java_HeapChunkServices_replaceChunk, oldAddress, newAddress, word(size), pinCapable != 0) != 0;
}

}  // extern "C"
