// Wait objects and the blocking-call records inside them: the signals that
// any operating-system thread may send, and the natives of
// com.torv.vm.threads.WaitPort. A signal stores the signalled byte, then
// the scheduler's poll flag (the scheduler clears the flag before it looks
// at the bytes, so a signal racing with its poll is seen at the next one);
// the waiting side takes the byte with one exchange, so a signal is never
// lost between reading and clearing it.
#include "core/natives/wait_objects.h"

#include <cstddef>
#include <cstdint>

#include "core/natives/addresses.h"
#include "core/runtime/call_in.h"
#include "image_layout.h"
#include "port/os_services.h"

#pragma weak KRX_os_wakeUp

extern "C" {
// Only the address matters: it is the entry point handed to torv_call_java.
extern char torv_java_AsyncCall_currentWaitObject[];
// The asm label supplies the symbol's real name, whose dot a C++ identifier cannot contain.
extern volatile std::uint32_t Scheduler_pollFlag __asm__("Scheduler.pollFlag");
}

namespace {

namespace L = torv::layout;
using torv::natives::addressOf;
using torv::natives::pointerAt;

static_assert(sizeof(void*) == 4, "records are shared with Java as 32-bit words");
// These checks tie the C++ structs to the offsets in the image layout; changing a field on one
// side alone stops the build.
static_assert(offsetof(AsyncCallState, state) == L::kAsyncState);
static_assert(offsetof(AsyncCallState, signalCallback) == L::kAsyncSignalCallback);
static_assert(offsetof(AsyncCallState, cleanupCallback) == L::kAsyncCleanupCallback);
static_assert(offsetof(AsyncCallState, timeoutMs) == L::kAsyncTimeout);
static_assert(sizeof(AsyncCallState) == L::kAsyncData);
// A task's data follows its record directly, which getAsyncCallData relies on when it adds
// kAsyncData to the record's address.
static_assert(offsetof(AsyncTask, data) == offsetof(AsyncTask, record) + L::kAsyncData);
static_assert(sizeof(AsyncTask::data) == L::kAsyncDataSize);
static_assert(TORV_ASYNC_IDLE == L::kAsyncIdle && TORV_ASYNC_WAIT == L::kAsyncWait);
static_assert(TORV_ASYNC_FIRST_CALL == L::kAsyncFirstCall && TORV_ASYNC_SIGNALLED == L::kAsyncSignalled);
static_assert(TORV_ASYNC_TIMED_OUT == L::kAsyncTimedOut && TORV_ASYNC_CALL_AGAIN == L::kAsyncCallAgain);

// Set only while a native task's handler runs (VM thread).
AsyncCallState* currentRecord = nullptr;

// Does no null check of its own; the callers here test for 0 first.
volatile std::uint8_t* signalledByte(std::uint32_t waitObject) {
  return pointerAt<volatile std::uint8_t>(waitObject + L::kWaitObjectSignalled);
}

void signal(std::uint32_t waitObject) {
  if (waitObject == 0) return;
  *signalledByte(waitObject) = 1;
  // Keeps the byte ahead of the flag for other threads. If the flag showed first, the scheduler
  // could clear it, find no byte set and have no reason to look again.
  __sync_synchronize();
  Scheduler_pollFlag = 1;
  __sync_synchronize();
}

void storeWord(std::uint32_t waitObject, std::int32_t offset, std::int32_t value) {
  if (waitObject == 0) return;
  *pointerAt<volatile std::int32_t>(waitObject + static_cast<std::uint32_t>(offset)) = value;
}

void wakeVm() {
  // The symbol is weak, so its address is null when nothing in the link defines it, and the call
  // is skipped.
  if (&KRX_os_wakeUp != nullptr) KRX_os_wakeUp();
}

}  // namespace

extern "C" {

std::uint32_t Torv_CurrentWaitObject() { return torv_call_java(torv_java_AsyncCall_currentWaitObject, 0, 0, 0, 0); }

void Torv_SignalWaitObject(std::uint32_t waitObject) { signal(waitObject); }
void Torv_NotifyWaitObject(std::uint32_t waitObject) { signal(waitObject); }

void Torv_SignalWaitObjectValue(std::uint32_t waitObject, std::int32_t value) {
  // The value goes in before the signal, so a waiter that finds the byte set also finds this
  // value. The wait object has one value word: a second signal before the first is taken replaces
  // it.
  storeWord(waitObject, L::kWaitObjectValue, value);
  signal(waitObject);
}
void Torv_SignalWaitObjectValue2(std::uint32_t waitObject, std::int32_t value) {
  Torv_SignalWaitObjectValue(waitObject, value);
}

void Torv_SignalWaitObjectStatus(std::uint32_t waitObject, std::int32_t status) {
  storeWord(waitObject, L::kWaitObjectStatus, status);
  signal(waitObject);
}
void Torv_SignalWaitObjectStatus2(std::uint32_t waitObject, std::int32_t status) {
  Torv_SignalWaitObjectStatus(waitObject, status);
}

// A native task's record takes precedence while its handler runs; otherwise the record is the one
// embedded in the current wait object.
AsyncCallState* currentAsyncCall() {
  if (currentRecord != nullptr) return currentRecord;
  return pointerAt<AsyncCallState>(Torv_CurrentWaitObject() + L::kWaitObjectCallRecord);
}

// A record with a signalCallback is treated as having no wait object around it, so the answer is
// 0. For the others the wait object's address is the record's minus its offset inside the object.
std::uint32_t asyncCallWaitObject(AsyncCallState* record) {
  if (record == nullptr || record->signalCallback != nullptr) return 0;
  return addressOf(record) - static_cast<std::uint32_t>(L::kWaitObjectCallRecord);
}

// Uses the record's own callback if it has one, otherwise signals the enclosing wait object. The
// wake-up comes last in both cases, so the signal is in place before the VM is roused.
void signalAsyncCall(AsyncCallState* record) {
  if (record == nullptr) return;
  if (record->signalCallback != nullptr) {
    record->signalCallback(record, 0);
  } else {
    signal(asyncCallWaitObject(record));
  }
  wakeVm();
}

std::uint8_t* getAsyncCallData(AsyncCallState* record) {
  if (record == nullptr) return nullptr;
  auto* words = reinterpret_cast<std::uint8_t*>(record);
  // With a callback set, the data lies right behind the record. Otherwise the word there holds a
  // reference to a scratch array, and the data starts at its elements; with no array the answer is
  // null.
  if (record->signalCallback != nullptr) return words + L::kAsyncData;
  std::uint32_t scratch = *pointerAt<const std::uint32_t>(addressOf(words + L::kAsyncData));
  return scratch == 0 ? nullptr : pointerAt<std::uint8_t>(scratch + L::kArrayElements);
}

std::int32_t asyncCallDataSize() { return L::kAsyncDataSize; }

void runAsyncCallCleanup(std::uint32_t waitObject) {
  if (waitObject == 0) return;
  auto* record = pointerAt<AsyncCallState>(waitObject + L::kWaitObjectCallRecord);
  AsyncCleanupCallback cleanup = record->cleanupCallback;
  // Cleared before the call, so the cleanup runs at most once even if it leads back here, and a
  // callback it installs for later is not wiped out.
  record->cleanupCallback = nullptr;
  if (cleanup != nullptr) cleanup(record);
}

// --- com.torv.vm.threads.WaitPort ---------------------------------------------------

void Torv_WaitPort_signal(std::uint32_t waitObject) { signal(waitObject); }

std::int32_t Torv_WaitPort_takeSignal(std::uint32_t waitObject) {
  if (waitObject == 0) return 0;
  // The exchange returns the old byte, 1 if a signal was waiting and 0 if not. Several signals
  // before one take count as one.
  return __sync_lock_test_and_set(const_cast<std::uint8_t*>(signalledByte(waitObject)), std::uint8_t{0});
}

std::int32_t Torv_WaitPort_takePollFlag() {
  // Reads and clears the flag in one step, so a signal that sets it just afterwards is kept for
  // the next poll.
  return static_cast<std::int32_t>(__sync_lock_test_and_set(const_cast<std::uint32_t*>(&Scheduler_pollFlag), 0u));
}

void Torv_WaitPort_setCurrentRecord(std::uint32_t record) { currentRecord = pointerAt<AsyncCallState>(record); }

void Torv_WaitPort_runCleanup(std::uint32_t record) {
  // Tested before the subtraction, which would turn 0 into a large address that the check in
  // runAsyncCallCleanup could not catch.
  if (record == 0) return;
  runAsyncCallCleanup(record - static_cast<std::uint32_t>(L::kWaitObjectCallRecord));
}

}  // extern "C"

// For the task list: the record natives use while a task's handler runs.
AsyncCallState* torvSwapCurrentAsyncCall(AsyncCallState* record) {
  // The previous record is handed back so that the caller can restore it when the handler ends,
  // which also makes nested swaps possible.
  AsyncCallState* previous = currentRecord;
  currentRecord = record;
  return previous;
}
