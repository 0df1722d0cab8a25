// Native wait objects and blocking natives.
//
// A blocking native is called from Java in a loop (AsyncCall.shouldCall)
// and never blocks the VM thread: it reads its record's state, and either
// answers, or stores what it needs in the record's data area, sets
// timeoutMs (optional), cleanupCallback (optional) and state
// TORV_ASYNC_WAIT, hands the record to whoever completes the operation and
// returns; it is called again with TORV_ASYNC_SIGNALLED or
// TORV_ASYNC_TIMED_OUT. TORV_ASYNC_CALL_AGAIN runs it again at once.
//
// The signalling functions (Torv_Signal*, signalAsyncCall) may run on any
// operating-system thread; everything else runs on the VM thread.
#pragma once

#include <cstdint>

extern "C" {

enum : std::int32_t {
  TORV_ASYNC_IDLE = 0,
  TORV_ASYNC_WAIT = 1,
  TORV_ASYNC_FIRST_CALL = 2,
  TORV_ASYNC_SIGNALLED = 3,
  TORV_ASYNC_TIMED_OUT = 4,
  TORV_ASYNC_CALL_AGAIN = 5,
};

struct AsyncCallState;
using AsyncSignalCallback = void (*)(AsyncCallState* record, std::int32_t code);
using AsyncCleanupCallback = void (*)(AsyncCallState* record);

// The record of one blocking call: inside a thread's wait object, or inside a native task.
struct AsyncCallState {
  std::int32_t state;
  AsyncSignalCallback signalCallback;  // set for a native task
  AsyncCleanupCallback cleanupCallback;
  std::int32_t timeoutMs;  // of the next wait; 0 for none
};

// The wait object of the current thread (framed: VM thread only).
std::uint32_t Torv_CurrentWaitObject();

// Signals a wait object (a Java reference); the value and status forms store that word first.
void Torv_SignalWaitObject(std::uint32_t waitObject);
void Torv_NotifyWaitObject(std::uint32_t waitObject);
void Torv_SignalWaitObjectValue(std::uint32_t waitObject, std::int32_t value);
void Torv_SignalWaitObjectValue2(std::uint32_t waitObject, std::int32_t value);
void Torv_SignalWaitObjectStatus(std::uint32_t waitObject, std::int32_t status);
void Torv_SignalWaitObjectStatus2(std::uint32_t waitObject, std::int32_t status);

// The record a native is to use: a native task's while its handler runs, else the current thread's.
AsyncCallState* currentAsyncCall();
// The wait object holding a thread's record (0 for a task's record).
std::uint32_t asyncCallWaitObject(AsyncCallState* record);
// Completes the call: the task's signal callback, or the wait object's signal; then wakes the VM thread.
void signalAsyncCall(AsyncCallState* record);
// The 128-byte data area of the record.
std::uint8_t* getAsyncCallData(AsyncCallState* record);
std::int32_t asyncCallDataSize();
// Runs the cleanup callback of the wait object's record, when set, and clears it.
void runAsyncCallCleanup(std::uint32_t waitObject);

// A native task: an operation that completes without a parked Java thread.
// Its handler runs on the VM thread between scheduler steps when signalled
// or when its deadline passes; a non-zero answer unlinks the task.
struct AsyncTask;
using AsyncTaskHandler = std::int32_t (*)(AsyncTask* task, void* userData);
struct AsyncTask {
  AsyncTask* next;
  void* userData;
  AsyncTaskHandler handler;
  std::int64_t deadline;  // milliseconds, 0 for none
  AsyncCallState record;
  std::uint8_t data[128];
  std::uint8_t signalled;
  std::uint8_t linked;
};
AsyncCallState* addAsyncTask(AsyncTask* task, AsyncTaskHandler handler, void* userData);
void removeAsyncTask(AsyncTask* task);
// Runs the tasks due; answers milliseconds until the next deadline (0x7FFFFFFF: none).
std::int32_t timerList();

// Operations that several callers share, keyed by text and a value.
struct WaitOperation;
struct WaitList {
  WaitOperation* head;
};
enum : std::int32_t { TORV_WAIT_JOINED = 0, TORV_WAIT_OWNER = 1, TORV_WAIT_NO_MEMORY = 3 };
// TORV_WAIT_OWNER: the caller must perform the operation; TORV_WAIT_JOINED: it waits for the owner.
std::int32_t joinWaitList(WaitList* list, const std::uint16_t* key, std::int32_t keyCount, std::int32_t keyValue);
void setWaitListResult(WaitList* list, const std::uint16_t* key, std::int32_t keyCount, std::int32_t result);
// Signals every waiter of the operation with that result and key value, and frees it.
void releaseWaitList(WaitList* list, std::int32_t result, std::int32_t keyValue);

}  // extern "C"
