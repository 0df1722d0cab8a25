// Natives of torvtest.CallInTests: the table of call-in entries with their
// kinds and argument counts (the counts are checked when this compiles),
// and the five-argument entries, whose fifth argument decides their answer.
#include <cstdint>
#include <cstring>

#include "core/natives/checked_services.h"
#include "core/natives/native_services.h"
#include "core/natives/wait_objects.h"
#include "core/runtime/direct_entries.h"
#include "core/runtime/event_natives.h"
#include "core/runtime/upcall_dispatch.h"

namespace {

template <typename R, typename... A>
constexpr int arity(R (*)(A...)) {
  return static_cast<int>(sizeof...(A));
}

enum Kind : std::int32_t { kFramed = 1, kDirect = 2, kPortNative = 3 };

struct Entry {
  const char* name;
  Kind kind;
  const void* address;
};

// Each line asserts the entry's argument count. The posting entries take
// the fields their event words hold (Torv_PostKeyPress a key code, the
// pointer entries a button and a position).
#define TORV_ENTRY(function, kind, args)                                               \
  static_assert(arity(&function) == (args), #function " takes " #args " arguments"); \
  table[count++] = Entry{#function, kind, reinterpret_cast<const void*>(&function)};

constexpr int kEntries = 72;
Entry table[kEntries];
int count = 0;

void fillTable() {
  if (count != 0) return;
  TORV_ENTRY(Torv_ThrowByCode, kFramed, 1)
  TORV_ENTRY(Torv_ThrowNew, kFramed, 1)
  TORV_ENTRY(Torv_ThrowNewMessage, kFramed, 2)
  TORV_ENTRY(Torv_ThrowByName, kFramed, 2)
  TORV_ENTRY(Torv_Throw, kFramed, 1)
  TORV_ENTRY(Torv_KniThrowNew, kFramed, 2)
  TORV_ENTRY(KNI_FatalError, kFramed, 1)
  TORV_ENTRY(Torv_NewObject, kFramed, 1)
  TORV_ENTRY(Torv_NewBooleanArray, kFramed, 1)
  TORV_ENTRY(Torv_NewByteArray, kFramed, 1)
  TORV_ENTRY(Torv_NewCharArray, kFramed, 1)
  TORV_ENTRY(Torv_NewShortArray, kFramed, 1)
  TORV_ENTRY(Torv_NewIntArray, kFramed, 1)
  TORV_ENTRY(Torv_NewLongArray, kFramed, 1)
  TORV_ENTRY(Torv_NewObjectArray, kFramed, 1)
  TORV_ENTRY(Torv_NewStringFromChars, kFramed, 2)
  TORV_ENTRY(Torv_NewStringFromCharsOrNull, kFramed, 2)
  TORV_ENTRY(Torv_NewStringUTF, kFramed, 1)
  TORV_ENTRY(Torv_NewStringUTFOrNull, kFramed, 1)
  TORV_ENTRY(Torv_NewStringUTFLength, kFramed, 2)
  TORV_ENTRY(Torv_NewStringUTFLengthOrNull, kFramed, 2)
  TORV_ENTRY(Torv_NewEmptyString, kFramed, 1)
  TORV_ENTRY(Torv_NewEmptyStringOrNull, kFramed, 1)
  TORV_ENTRY(Torv_StringToCString, kFramed, 3)
  TORV_ENTRY(Torv_StringRegionToCString, kFramed, 5)
  TORV_ENTRY(Torv_StringToUtf8, kFramed, 3)
  TORV_ENTRY(Torv_StringRegionToUtf8, kFramed, 5)
  TORV_ENTRY(Torv_CopyMemory, kFramed, 3)
  TORV_ENTRY(Torv_CollectGarbage, kFramed, 1)
  TORV_ENTRY(Torv_AddHeapChunk, kFramed, 3)
  TORV_ENTRY(Torv_ReleaseHeapChunk, kFramed, 1)
  TORV_ENTRY(Torv_ReplaceHeapChunk, kFramed, 4)
  TORV_ENTRY(Torv_FindClass, kFramed, 2)
  TORV_ENTRY(Torv_IsAssignableFrom, kFramed, 2)
  TORV_ENTRY(Torv_IsInstance, kFramed, 2)
  TORV_ENTRY(Torv_FindInternedString, kFramed, 3)
  TORV_ENTRY(Torv_FindField, kFramed, 4)
  TORV_ENTRY(Torv_KniVerifyObject, kFramed, 2)
  TORV_ENTRY(Torv_KniNewString, kFramed, 2)
  TORV_ENTRY(Torv_KniNewStringUTF, kFramed, 2)
  TORV_ENTRY(Torv_KniGetFieldAddress, kFramed, 4)
  TORV_ENTRY(Torv_KniSetObjectField, kFramed, 4)
  TORV_ENTRY(Torv_KniGetStringRegion, kFramed, 4)
  TORV_ENTRY(Torv_KniGetArrayElementAddress, kFramed, 4)
  TORV_ENTRY(Torv_KniSetObjectArrayElement, kFramed, 4)
  TORV_ENTRY(Torv_KniCopyArrayRegion, kFramed, 5)
  TORV_ENTRY(Torv_CurrentWaitObject, kFramed, 0)
  TORV_ENTRY(Torv_DeliverUpcall, kFramed, 4)
  TORV_ENTRY(Torv_SignalWaitObject, kDirect, 1)
  TORV_ENTRY(Torv_NotifyWaitObject, kDirect, 1)
  TORV_ENTRY(Torv_SignalWaitObjectValue, kDirect, 2)
  TORV_ENTRY(Torv_SignalWaitObjectValue2, kDirect, 2)
  TORV_ENTRY(Torv_SignalWaitObjectStatus, kDirect, 2)
  TORV_ENTRY(Torv_SignalWaitObjectStatus2, kDirect, 2)
  TORV_ENTRY(Torv_PostNativeEvent, kDirect, 1)
  TORV_ENTRY(Torv_PostEventUnrouted, kDirect, 1)
  TORV_ENTRY(Torv_PostEventWord, kDirect, 2)
  TORV_ENTRY(Torv_PostKeyPress, kDirect, 1)
  TORV_ENTRY(Torv_PostKeyRelease, kDirect, 1)
  TORV_ENTRY(Torv_PostPointerMove, kDirect, 2)
  TORV_ENTRY(Torv_PostPointerPress, kDirect, 3)
  TORV_ENTRY(Torv_PostPointerRelease, kDirect, 3)
  TORV_ENTRY(Torv_PostRoutedEvent, kDirect, 3)
  TORV_ENTRY(Torv_PostGenericEvent, kDirect, 2)
  TORV_ENTRY(Torv_RequestThreadSwitch, kDirect, 0)
  TORV_ENTRY(Torv_RunScheduler, kDirect, 1)
  TORV_ENTRY(Torv_StartVM, kDirect, 2)
  TORV_ENTRY(Torv_StopVM, kDirect, 0)
  TORV_ENTRY(Torv_GetExitCode, kDirect, 0)
  TORV_ENTRY(Torv_GetHeapMemory, kPortNative, 2)
  TORV_ENTRY(Torv_ReleaseHeapMemory, kPortNative, 1)
  TORV_ENTRY(Torv_SyncCodeCache, kPortNative, 2)
}

}  // namespace

extern "C" {

// The entries of a kind that are linked (a non-null address, distinct from every other).
std::int32_t TorvTest_CallIn_linked(std::int32_t kind) {
  fillTable();
  std::int32_t linked = 0;
  for (int i = 0; i < count; i++) {
    if (table[i].kind != kind || table[i].address == nullptr) continue;
    bool distinct = true;
    for (int j = 0; j < i; j++) distinct = distinct && table[j].address != table[i].address;
    if (distinct) linked++;
  }
  return linked;
}

// The five-argument entries with the fifth argument at the edge: the answers, packed a byte each.
std::int32_t TorvTest_CallIn_fifth(std::uint32_t string, std::uint32_t bytes) {
  char buffer[8];
  std::int32_t fits = Torv_StringRegionToCString(string, 1, 2, buffer, 3);      // "el" and a NUL: 3
  std::int32_t shortBy1 = Torv_StringRegionToCString(string, 1, 2, buffer, 2);  // does not fit: -1
  std::int32_t utf = Torv_StringRegionToUtf8(string, 0, 3, buffer, 4);          // "hel" and a NUL: 4
  std::uint8_t raw[4] = {9, 8, 7, 6};
  Torv_KniCopyArrayRegion(bytes, 0, 4, raw, 1);  // direction 1: into the array
  std::memset(raw, 0, sizeof raw);
  Torv_KniCopyArrayRegion(bytes, 1, 2, raw, 0);  // direction 0: out of it
  return (fits & 0xFF) | (shortBy1 & 0xFF) << 8 | (utf & 0xFF) << 16 | (raw[0] + raw[1]) << 24;
}

}  // extern "C"
