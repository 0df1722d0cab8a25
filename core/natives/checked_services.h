// The checked interface for natives written in the K Native Interface style,
// and the heap-chunk services. Every misuse of a checked service (a null or
// invalid reference, a wrong type code, an index or range outside the
// object) ends the process through the fatal-error exit with its message;
// they run on the VM thread inside a native that Java called. References
// are 32-bit addresses; field IDs are those of Torv_FindField.
#pragma once

#include <cstdint>

extern "C" {

// Kinds of Torv_KniVerifyObject; the lower-case letters also take null.
enum : std::int32_t {
  TORV_KNI_OBJECT = 'O',
  TORV_KNI_STRING = 'S',
  TORV_KNI_CLASS = 'C',
  TORV_KNI_ARRAY = 'A',
};

void Torv_KniVerifyObject(std::uint32_t object, std::int32_t kind);

// For natives bound through a generated native frame, which throws what they
// leave pending when they return (a native called otherwise may not use them).
// A new exception of the named class (a String, '/' read as '.') with the
// message String, left pending: 0; -1 when the class is not loaded or no
// Throwable (out of memory leaves the OutOfMemoryError pending, 0).
std::int32_t Torv_KniThrowNew(std::uint32_t className, std::uint32_t message);
// A String of length UTF-16 chars, or 0 with the failure left pending.
std::uint32_t Torv_KniNewString(const std::uint16_t* chars, std::int32_t length);
// A String of NUL-terminated modified UTF-8 ('/' as '.' when slashToDot is
// non-zero), 0 for a null pointer, or 0 with the failure left pending.
std::uint32_t Torv_KniNewStringUTF(const char* utf, std::int32_t slashToDot);
// The address of a field (object 0: the static slot the ID names) whose
// declared type is typeCode (2 for references: value null or an instance
// of the field's class).
std::uint32_t Torv_KniGetFieldAddress(std::uint32_t object, std::uint32_t fieldId, std::int32_t typeCode,
                                      std::uint32_t value);
void Torv_KniSetObjectField(std::uint32_t object, std::uint32_t fieldId, std::int32_t typeCode, std::uint32_t value);
// Copies count UTF-16 chars of a String from offset.
void Torv_KniGetStringRegion(std::uint32_t string, std::int32_t offset, std::int32_t count, std::uint16_t* buffer);
std::uint32_t Torv_KniGetArrayElementAddress(std::uint32_t array, std::int32_t index, std::int32_t typeCode,
                                             std::uint32_t value);
void Torv_KniSetObjectArrayElement(std::uint32_t array, std::int32_t index, std::int32_t typeCode,
                                   std::uint32_t value);
// Copies count raw bytes between a primitive array's elements from a byte
// offset and the buffer: into the array when direction is non-zero.
void Torv_KniCopyArrayRegion(std::uint32_t array, std::int32_t offset, std::int32_t count, void* buffer,
                             std::int32_t direction);

// Makes size bytes at address a heap chunk (pinned objects may go there when
// pinCapable is non-zero): 1, or 0 when the area is too small.
std::int32_t Torv_AddHeapChunk(std::uint32_t address, std::int32_t size, std::int32_t pinCapable);
// Gives back the chunk made from the memory at address, moving its objects
// out first: 1, or 0 when there is no such chunk or it cannot be emptied.
std::int32_t Torv_ReleaseHeapChunk(std::uint32_t address);
// Moves the heap out of the chunk made at oldAddress into size bytes at
// newAddress (at least as large): 1, or 0 with the old chunk kept.
std::int32_t Torv_ReplaceHeapChunk(std::uint32_t oldAddress, std::uint32_t newAddress, std::int32_t size,
                                   std::int32_t pinCapable);

}  // extern "C"
