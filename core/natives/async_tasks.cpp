// Native tasks (operations that complete without a parked Java thread) and
// wait lists (one pending operation shared by several callers). VM thread
// only, except the task-signal routine, which only sets a flag.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "core/natives/wait_objects.h"
#include "port/os_services.h"

#pragma weak KRX_os_currentTimeMillis

// Installs a record as the current async call and returns the one it displaced, which runTask puts
// back afterwards.
AsyncCallState* torvSwapCurrentAsyncCall(AsyncCallState* record);

namespace {

// timerList's answer when no task has a usable deadline. The farthest real wait is one less, so a
// true deadline is never mistaken for it.
constexpr std::int64_t kNoDeadlineAnswer = 0x7FFFFFFF;
constexpr std::int64_t kFarthestDeadline = 0x7FFFFFFE;
constexpr std::int32_t kWaiterGrowth = 10;

// Singly linked in the order tasks were added. The list holds the callers' own AsyncTask objects
// and neither allocates nor frees them.
AsyncTask* tasks = nullptr;

// The clock is a weak symbol. Without it the time stays 0, so a deadline made from a positive
// timeout never falls due and only signals run tasks.
std::int64_t nowMillis() { return &KRX_os_currentTimeMillis != nullptr ? KRX_os_currentTimeMillis() : 0; }

// Steps back from the embedded record to its task, so it is valid only for a record that is the
// member of an AsyncTask.
AsyncTask* taskOf(AsyncCallState* record) {
  return reinterpret_cast<AsyncTask*>(reinterpret_cast<std::uint8_t*>(record) - offsetof(AsyncTask, record));
}

// Leaves the handler to the next timerList pass, which takes the flag on the VM thread.
void taskSignal(AsyncCallState* record, std::int32_t) {
  __atomic_store_n(&taskOf(record)->signalled, std::uint8_t{1}, __ATOMIC_RELAXED);
}

// The handler runs with its own record as the current call, and the previous record is restored
// whatever it answers. True means the task is finished and timerList unlinks it.
bool runTask(AsyncTask* task) {
  AsyncCallState* previous = torvSwapCurrentAsyncCall(&task->record);
  std::int32_t done = task->handler(task, task->userData);
  torvSwapCurrentAsyncCall(previous);
  return done != 0;
}

}  // namespace

// One pending operation: its key, result and owner, and the records of the other callers.
struct WaitOperation {
  WaitOperation* next = nullptr;
  std::unique_ptr<std::uint16_t[]> key;
  std::int32_t keyCount = 0;
  std::int32_t keyValue = 0;
  // Stays 0 until setWaitListResult stores a value; releaseWaitList searches by it.
  std::int32_t result = 0;
  // The caller whose join created the operation. It is not among the waiters, so releaseWaitList
  // does not signal it.
  AsyncCallState* owner = nullptr;
  std::unique_ptr<AsyncCallState*[]> waiters;
  std::int32_t waiterCount = 0;
  std::int32_t waiterCapacity = 0;

  bool matches(const std::uint16_t* chars, std::int32_t count) const {
    return count == keyCount && (count == 0 || std::memcmp(key.get(), chars, 2 * static_cast<std::size_t>(count)) == 0);
  }

  // Capacity grows by ten: the first waiter allocates 10 slots, the eleventh 20. On failure the
  // existing waiters are left untouched.
  bool addWaiter(AsyncCallState* record) {
    if (waiterCount == waiterCapacity) {
      if (waiterCapacity > std::numeric_limits<std::int32_t>::max() - kWaiterGrowth) return false;
      std::int32_t capacity = waiterCapacity + kWaiterGrowth;
      std::unique_ptr<AsyncCallState*[]> grown(new (std::nothrow) AsyncCallState*[capacity]);
      if (!grown) return false;
      for (std::int32_t i = 0; i < waiterCount; i++) grown[i] = waiters[i];
      waiters = std::move(grown);
      waiterCapacity = capacity;
    }
    waiters[waiterCount++] = record;
    return true;
  }
};

namespace {

WaitOperation* findOperation(WaitList* list, const std::uint16_t* key, std::int32_t keyCount, std::int32_t keyValue) {
  for (WaitOperation* op = list->head; op != nullptr; op = op->next) {
    if (op->keyValue == keyValue && op->matches(key, keyCount)) return op;
  }
  return nullptr;
}

}  // namespace

extern "C" {

// Does not run the handler: the first run comes from timerList, after a signal or once a timeout
// set in the returned record expires. Adding a task that is already linked resets it in place and
// keeps its position.
AsyncCallState* addAsyncTask(AsyncTask* task, AsyncTaskHandler handler, void* userData) {
  if (task == nullptr || handler == nullptr) return nullptr;
  task->handler = handler;
  task->userData = userData;
  task->deadline = 0;
  task->record.state = TORV_ASYNC_FIRST_CALL;
  task->record.signalCallback = taskSignal;
  task->record.timeoutMs = 0;
  __atomic_store_n(&task->signalled, std::uint8_t{0}, __ATOMIC_RELAXED);
  if (task->linked == 0) {
    task->next = nullptr;
    AsyncTask** end = &tasks;
    while (*end != nullptr) end = &(*end)->next;
    *end = task;
    task->linked = 1;
  }
  return &task->record;
}

// Does nothing for a task that is not linked. Clearing linked lets addAsyncTask append the same
// object again.
void removeAsyncTask(AsyncTask* task) {
  for (AsyncTask** link = &tasks; *link != nullptr; link = &(*link)->next) {
    if (*link == task) {
      *link = task->next;
      task->next = nullptr;
      task->linked = 0;
      return;
    }
  }
}

// One pass over the tasks: runs those signalled or expired, then returns the milliseconds until
// the nearest deadline. With now at 1000, a timeoutMs of 50 becomes deadline 1050, and the pass
// answers 50 if nothing is nearer.
std::int32_t timerList() {
  std::int64_t now = nowMillis();
  AsyncTask* task = tasks;
  while (task != nullptr) {
    // Read before the handler runs, because removeAsyncTask clears task->next.
    AsyncTask* following = task->next;
    // The relative timeout is consumed once; left in place, it would push the deadline forward on
    // every pass.
    if (task->record.timeoutMs != 0) {
      task->deadline = now + task->record.timeoutMs;
      task->record.timeoutMs = 0;
    }
    bool run = false;
    // Reads and clears the flag in one step, so a signal arriving afterwards sets it again and is
    // not lost.
    if (__atomic_exchange_n(&task->signalled, std::uint8_t{0}, __ATOMIC_ACQ_REL) != 0) {
      task->record.state = TORV_ASYNC_SIGNALLED;
      run = true;
    } else if (task->deadline != 0 && now >= task->deadline) {
      task->deadline = 0;
      // Tests the old state before it is overwritten: a task in TORV_ASYNC_WAIT is marked timed
      // out without its handler being run.
      if (task->record.state != TORV_ASYNC_WAIT) run = true;
      task->record.state = TORV_ASYNC_TIMED_OUT;
    }
    if (run && runTask(task)) removeAsyncTask(task);
    task = following;
  }
  std::int64_t wait = kNoDeadlineAnswer;
  for (task = tasks; task != nullptr; task = task->next) {
    // A signal that came in during the pass makes the answer 0, so the caller need not wait before
    // the next pass.
    if (__atomic_load_n(&task->signalled, __ATOMIC_RELAXED) != 0) return 0;
    std::int64_t left = task->deadline - now;
    if (task->deadline != 0 && left >= 0 && left <= kFarthestDeadline && left < wait) wait = left;
  }
  return static_cast<std::int32_t>(wait);
}

// The first caller for a key and keyValue becomes the owner, and later ones are recorded as
// waiters. The owner asking again is told it is the owner and is not added. Invalid arguments get
// the same answer as a failed allocation.
std::int32_t joinWaitList(WaitList* list, const std::uint16_t* key, std::int32_t keyCount, std::int32_t keyValue) {
  if (list == nullptr || keyCount < 0 || (key == nullptr && keyCount > 0)) return TORV_WAIT_NO_MEMORY;
  AsyncCallState* caller = currentAsyncCall();
  if (WaitOperation* op = findOperation(list, key, keyCount, keyValue)) {
    if (op->owner == caller) return TORV_WAIT_OWNER;
    return op->addWaiter(caller) ? TORV_WAIT_JOINED : TORV_WAIT_NO_MEMORY;
  }
  std::unique_ptr<WaitOperation> op(new (std::nothrow) WaitOperation);
  if (!op) return TORV_WAIT_NO_MEMORY;
  op->key.reset(new (std::nothrow) std::uint16_t[keyCount > 0 ? keyCount : 1]);
  if (!op->key) return TORV_WAIT_NO_MEMORY;
  if (keyCount > 0) std::memcpy(op->key.get(), key, 2 * static_cast<std::size_t>(keyCount));
  op->keyCount = keyCount;
  op->keyValue = keyValue;
  op->owner = caller;
  op->next = list->head;
  // The list takes ownership only once every allocation has succeeded; earlier returns free the
  // operation through op.
  list->head = op.release();
  return TORV_WAIT_OWNER;
}

// Matches the key alone, ignoring keyValue, and sets only the first match. New operations go in at
// the head, so that is the newest.
void setWaitListResult(WaitList* list, const std::uint16_t* key, std::int32_t keyCount, std::int32_t result) {
  if (list == nullptr || keyCount < 0 || (key == nullptr && keyCount > 0)) return;
  for (WaitOperation* op = list->head; op != nullptr; op = op->next) {
    if (op->matches(key, keyCount)) {
      op->result = result;
      return;
    }
  }
}

// Finds the operation by result and keyValue, not by key, so setWaitListResult has to come first
// unless the result sought is the initial 0. Only the first match is released.
void releaseWaitList(WaitList* list, std::int32_t result, std::int32_t keyValue) {
  if (list == nullptr) return;
  for (WaitOperation** link = &list->head; *link != nullptr; link = &(*link)->next) {
    WaitOperation* op = *link;
    if (op->result == result && op->keyValue == keyValue) {
      *link = op->next;
      // Frees the operation and its waiter array on return, after the signals; the records
      // themselves belong to the callers.
      std::unique_ptr<WaitOperation> owned(op);
      for (std::int32_t i = 0; i < op->waiterCount; i++) signalAsyncCall(op->waiters[i]);
      return;
    }
  }
}

}  // extern "C"
