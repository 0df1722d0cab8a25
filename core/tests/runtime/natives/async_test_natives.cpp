// Natives of torvtest.natives.AsyncCallTests: blocking natives that answer
// at once, wait for a time-out, for a signal from another operating-system
// thread, or share a wait list; a native task; and the threads that signal.
// Bound by natives.txt beside this file.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "core/natives/native_services.h"
#include "core/natives/wait_objects.h"
#include "image_layout.h"
#include "port/os_services.h"

namespace {

namespace L = torv::layout;

// Calls seen by the natives, for the Java side to count.
std::atomic<std::int32_t> calls{0};
std::atomic<std::int32_t> cleanups{0};

// One slot per stressing Java thread: the wait object and the sequence number a signaller is to complete.
constexpr std::int32_t kSlots = 16;
struct Slot {
  std::atomic<std::uint32_t> waitObject{0};
  std::atomic<std::int32_t> pending{-1};
};
Slot slots[kSlots];
std::vector<std::thread> signallers;
std::atomic<bool> stopSignallers{false};
std::atomic<std::int32_t> signalsSent{0};

void countCleanup(AsyncCallState*) { cleanups.fetch_add(1); }

std::int32_t* dataWords(AsyncCallState* record) { return reinterpret_cast<std::int32_t*>(getAsyncCallData(record)); }

std::int32_t statusOf(AsyncCallState* record) {
  return *reinterpret_cast<const std::int32_t*>(asyncCallWaitObject(record) + L::kWaitObjectStatus);
}

void signalLoop(std::uint32_t seed) {
  std::minstd_rand random(seed);
  while (!stopSignallers.load()) {
    Slot& slot = slots[random() % kSlots];
    std::int32_t sequence = slot.pending.exchange(-1);
    if (sequence >= 0) {
      Torv_SignalWaitObjectStatus(slot.waitObject.load(), sequence);
      signalsSent.fetch_add(1);
      KRX_os_wakeUp();
    } else {
      std::this_thread::yield();
    }
  }
}

AsyncTask task;
std::atomic<std::int32_t> taskStates{0};  // the states the handler saw, one decimal digit each

std::int32_t taskHandler(AsyncTask*, void*) {
  taskStates.store(taskStates.load() * 10 + currentAsyncCall()->state);
  return currentAsyncCall()->state == TORV_ASYNC_FIRST_CALL ? 0 : 1;
}

WaitList sharedList{nullptr};

}  // namespace

extern "C" {

std::int32_t TorvTest_Async_calls() { return calls.exchange(0); }
std::int32_t TorvTest_Async_cleanups() { return cleanups.exchange(0); }

// Answers on its first call.
std::int32_t TorvTest_Async_immediate(std::int32_t value) {
  calls.fetch_add(1);
  return value;
}

// Waits ms without a signal; answers the state it was called again in.
std::int32_t TorvTest_Async_timed(std::int32_t ms) {
  calls.fetch_add(1);
  AsyncCallState* record = currentAsyncCall();
  if (record->state != TORV_ASYNC_FIRST_CALL) return record->state;
  record->timeoutMs = ms;
  record->state = TORV_ASYNC_WAIT;
  return -1;
}

// Signals its own wait object before waiting: the wait returns at once.
std::int32_t TorvTest_Async_signalFirst() {
  calls.fetch_add(1);
  AsyncCallState* record = currentAsyncCall();
  if (record->state != TORV_ASYNC_FIRST_CALL) return record->state;
  signalAsyncCall(record);
  record->state = TORV_ASYNC_WAIT;
  return -1;
}

// Asks to run again at once, with a cleanup; its second call throws.
std::int32_t TorvTest_Async_throwAfterAgain() {
  calls.fetch_add(1);
  AsyncCallState* record = currentAsyncCall();
  if (record->state == TORV_ASYNC_FIRST_CALL) {
    record->cleanupCallback = countCleanup;
    record->state = TORV_ASYNC_CALL_AGAIN;
    return -1;
  }
  Torv_ThrowByCode(TORV_IO_EXCEPTION);
}

// Hands the call to the signalling threads through slot; answers the sequence number they completed.
std::int32_t TorvTest_Async_viaSlot(std::int32_t slot, std::int32_t sequence) {
  if (slot < 0 || slot >= kSlots || sequence < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  AsyncCallState* record = currentAsyncCall();
  if (record->state == TORV_ASYNC_FIRST_CALL) {
    dataWords(record)[0] = sequence;
    record->cleanupCallback = countCleanup;
    record->state = TORV_ASYNC_WAIT;
    slots[slot].waitObject.store(asyncCallWaitObject(record));
    slots[slot].pending.store(sequence);
    return -1;
  }
  if (record->state != TORV_ASYNC_SIGNALLED) return -2;
  calls.fetch_add(1);
  return statusOf(record) == dataWords(record)[0] ? sequence : -3;
}

void TorvTest_Async_startSignallers(std::int32_t count) {
  if (count < 0 || count > 16) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  stopSignallers.store(false);
  for (std::int32_t i = 0; i < count; i++) signallers.emplace_back(signalLoop, static_cast<std::uint32_t>(i + 1));
}

std::int32_t TorvTest_Async_stopSignallers() {
  stopSignallers.store(true);
  for (std::thread& t : signallers) t.join();
  signallers.clear();
  return signalsSent.exchange(0);
}

// A native task with a deadline of ms, or signalled from another thread when ms is 0.
void TorvTest_Async_startTask(std::int32_t ms) {
  taskStates.store(0);
  std::memset(&task, 0, sizeof task);
  AsyncCallState* record = addAsyncTask(&task, taskHandler, nullptr);
  if (ms > 0) {
    record->timeoutMs = ms;
  } else {
    std::thread([record] { signalAsyncCall(record); }).detach();
  }
}

std::int32_t TorvTest_Async_taskStates() { return taskStates.load(); }

// Joins the shared wait list under key; the owner answers 1 at once, a joined caller 0 and waits for the release.
std::int32_t TorvTest_Async_join(std::int32_t key) {
  AsyncCallState* record = currentAsyncCall();
  if (record->state == TORV_ASYNC_FIRST_CALL) {
    std::uint16_t chars[2] = {static_cast<std::uint16_t>('k'), static_cast<std::uint16_t>(key)};
    std::int32_t joined = joinWaitList(&sharedList, chars, 2, 7);
    if (joined != TORV_WAIT_JOINED) return joined;
    record->state = TORV_ASYNC_WAIT;
    return -1;
  }
  return record->state == TORV_ASYNC_SIGNALLED ? 10 : record->state;
}

void TorvTest_Async_release(std::int32_t key, std::int32_t result) {
  std::uint16_t chars[2] = {static_cast<std::uint16_t>('k'), static_cast<std::uint16_t>(key)};
  setWaitListResult(&sharedList, chars, 2, result);
  releaseWaitList(&sharedList, result, 7);
}

// The field offsets native code uses, checked against the class.
std::int32_t TorvTest_Async_layoutChecks(std::uint32_t waitObject) {
  if (waitObject == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::uint32_t cls = *reinterpret_cast<const std::uint32_t*>(*reinterpret_cast<const std::uint32_t*>(waitObject) + L::kTbClass);
  struct Field { const char* name; const char* signature; std::uint32_t offset; } fields[] = {
      {"waiting", "B", L::kWaitObjectWaiting},   {"signalled", "B", L::kWaitObjectSignalled},
      {"polled", "B", L::kWaitObjectPolled},     {"status", "I", L::kWaitObjectStatus},
      {"value", "I", L::kWaitObjectValue},       {"state", "I", L::kWaitObjectCallRecord + L::kAsyncState},
      {"signalCallback", "I", L::kWaitObjectCallRecord + L::kAsyncSignalCallback},
      {"cleanupCallback", "I", L::kWaitObjectCallRecord + L::kAsyncCleanupCallback},
      {"timeoutMs", "I", L::kWaitObjectCallRecord + L::kAsyncTimeout},
      {"scratch", "[B", L::kWaitObjectCallRecord + L::kAsyncData},
  };
  std::int32_t wrong = 0;
  for (const Field& f : fields) {
    if (Torv_FindField(cls, f.name, f.signature, 0) != f.offset) wrong++;
  }
  return wrong;
}

}  // extern "C"
