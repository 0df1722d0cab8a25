// The runtime's services for native code: raising Java exceptions, making
// objects, arrays and Strings, and copying Strings out. They run on the VM
// thread inside a native that Java called. Java references are 32-bit
// addresses; strings passed in are NUL-terminated modified UTF-8 unless a
// length is given. Text and chars passed in are read after the service has
// allocated, when objects may have moved: they must be in native memory, not
// inside a Java object (copy them out first). A reference a native still uses
// after a service that calls Java is registered as a root (native_roots.h).
//
// The throwing services never return: the exception continues in the Java
// code that called the native, whose frames are abandoned. The other
// services that make something may throw too (NullPointerException,
// NegativeArraySizeException, OutOfMemoryError, ...) except the ...OrNull
// forms and the array services, which answer 0 instead.
#pragma once

#include <cstdint>

extern "C" {

// Native error codes of Torv_ThrowByCode; each raises its exception without a message.
enum : std::int32_t {
  TORV_NULL_POINTER = 0,
  TORV_ARRAY_INDEX_OUT_OF_BOUNDS = 1,
  TORV_STRING_INDEX_OUT_OF_BOUNDS = 16,
  TORV_ILLEGAL_ARGUMENT = 17,
  TORV_OUT_OF_MEMORY = 18,  // the preallocated error
  TORV_IO_EXCEPTION = 19,
  TORV_INDEX_OUT_OF_BOUNDS = 20,
};

[[noreturn]] void Torv_ThrowByCode(std::int32_t code);
// A new instance of the named class ('/' or '.' between package names), its
// detail message set, constructor not run. NoClassDefFoundError naming the
// class when no such class is loaded; ClassCastException when it is no Throwable.
[[noreturn]] void Torv_ThrowByName(const char* className, std::uint32_t message);
[[noreturn]] void Torv_ThrowNew(const char* className);
[[noreturn]] void Torv_ThrowNewMessage(const char* className, const char* message);
// NullPointerException for 0.
[[noreturn]] void Torv_Throw(std::uint32_t throwable);

// A new instance of a class record, constructor not run.
std::uint32_t Torv_NewObject(std::uint32_t cls);

// 0 for a negative length or when memory is exhausted.
std::uint32_t Torv_NewBooleanArray(std::int32_t length);
std::uint32_t Torv_NewByteArray(std::int32_t length);
std::uint32_t Torv_NewCharArray(std::int32_t length);
std::uint32_t Torv_NewShortArray(std::int32_t length);
std::uint32_t Torv_NewIntArray(std::int32_t length);
std::uint32_t Torv_NewLongArray(std::int32_t length);
std::uint32_t Torv_NewObjectArray(std::int32_t length);

// A copy of length UTF-16 chars: NullPointerException for a null pointer,
// NegativeArraySizeException for a negative length.
std::uint32_t Torv_NewStringFromChars(const std::uint16_t* chars, std::int32_t length);
// 0 for a null pointer.
std::uint32_t Torv_NewStringUTF(const char* utf);
// length bytes; a sequence cut off by the end is dropped. 0 for a null
// pointer, NegativeArraySizeException for a negative length.
std::uint32_t Torv_NewStringUTFLength(const char* bytes, std::int32_t length);
// length NUL chars.
std::uint32_t Torv_NewEmptyString(std::int32_t length);
std::uint32_t Torv_NewStringFromCharsOrNull(const std::uint16_t* chars, std::int32_t length);
std::uint32_t Torv_NewStringUTFOrNull(const char* utf);
std::uint32_t Torv_NewStringUTFLengthOrNull(const char* bytes, std::int32_t length);
std::uint32_t Torv_NewEmptyStringOrNull(std::int32_t length);

// The 8-bit and modified UTF-8 copies of string_conversions.h over a String
// or a region of it. NullPointerException for a null String,
// StringIndexOutOfBoundsException for a region outside it.
std::int32_t Torv_StringToCString(std::uint32_t string, char* buffer, std::int32_t size);
std::int32_t Torv_StringRegionToCString(std::uint32_t string, std::int32_t offset, std::int32_t count, char* buffer,
                                        std::int32_t size);
std::int32_t Torv_StringToUtf8(std::uint32_t string, char* buffer, std::int32_t size);
std::int32_t Torv_StringRegionToUtf8(std::uint32_t string, std::int32_t offset, std::int32_t count, char* buffer,
                                     std::int32_t size);

// The field ID of a field named by its name and signature ('/' or '.'
// between package names): the byte offset of an instance field, found in the
// class or a superclass, or with TORV_STATIC_FIELD in flags the address of a
// static field's slot, found in the class itself. 0 when there is no such
// field or the signature names a class that is not loaded.
enum : std::int32_t { TORV_STATIC_FIELD = 8 };
std::uint32_t Torv_FindField(std::uint32_t cls, const char* name, const char* signature, std::int32_t flags);

// The interned String whose characters are the first length characters of
// the NUL-terminated modified UTF-8 (all of them when length is negative),
// '/' read as '.' when slashToDot is non-zero; 0 when none is interned.
std::uint32_t Torv_FindInternedString(const char* utf, std::int32_t length, std::int32_t slashToDot);

// Copies count bytes; overlapping ranges are copied as if through a buffer.
void Torv_CopyMemory(const void* source, void* destination, std::int32_t count);

// Runs the collector: TORV_GC_COLLECT collects, TORV_GC_COMPACT collects and
// compacts (objects move: only registered roots and the objects named by the
// calling Java code's saved registers are safe to keep), TORV_GC_RELEASE_CHUNKS
// also gives empty heap chunks back. Does nothing while finalizers run, or
// for any other mode.
enum : std::int32_t { TORV_GC_COLLECT = 0, TORV_GC_COMPACT = 1, TORV_GC_RELEASE_CHUNKS = 2 };
void Torv_CollectGarbage(std::int32_t mode);

// The loaded class of that name (a String; '/' read as '.' when slashToDot
// is non-zero), 0 when none; NullPointerException for a null name.
std::uint32_t Torv_FindClass(std::uint32_t name, std::int32_t slashToDot);
// Class.isAssignableFrom and Class.isInstance over class records: 1 or 0.
std::int32_t Torv_IsAssignableFrom(std::uint32_t cls, std::uint32_t other);
std::int32_t Torv_IsInstance(std::uint32_t cls, std::uint32_t object);
// Ends the process with "KNI_FatalError called" and the message.
[[noreturn]] void KNI_FatalError(const char* message);

// The heap's memory: with *size 0, the one area set aside for the heap;
// any other request gets base and size 0 (the heap never grows beyond it).
void Torv_GetHeapMemory(std::uint32_t* base, std::uint32_t* size);
// Nothing is given back before the VM ends.
void Torv_ReleaseHeapMemory(std::uint32_t base);
// Makes freshly written machine code executable.
void Torv_SyncCodeCache(std::uint32_t address, std::int32_t length);

}  // extern "C"
