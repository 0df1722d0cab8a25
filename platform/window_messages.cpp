// Message queues: posting, sending across threads, the message loop, quit
// and window timers.
#include <algorithm>

#include "platform/window_internal.h"

namespace torv::platform {

namespace windows {

namespace {

// Ends a thread's queue when the thread ends: its pending senders get 0 and
// its windows are gone (no procedure runs any more).
struct QueueHolder {
  std::shared_ptr<Queue> queue;
  // The whole teardown happens under one hold of the layer mutex, so another thread sees either a
  // live queue or an ended one without windows.
  ~QueueHolder() {
    // A thread that never asked for its queue has nothing to clear.
    if (!queue) return;
    std::lock_guard lock(layer().mutex);
    Layer& l = layer();
    queue->ended = true;
    // Setting done but not ran makes the waiting send return with ran false. The wake goes to the
    // sender's own queue, because send sleeps on that one and not on the receiver's.
    for (const std::shared_ptr<Sent>& s : queue->sent) {
      s->done = true;
      s->sender->changed.notify_all();
    }
    queue->sent.clear();
    for (auto it = l.windows.begin(); it != l.windows.end();) {
      // erase returns the next element, so the iterator is advanced by hand only past windows of
      // other threads.
      if (it->second.owner != queue) {
        ++it;
        continue;
      }
      Window w = it->first;
      l.order.erase(std::remove(l.order.begin(), l.order.end(), w), l.order.end());
      if (l.focus == w) l.focus = 0;
      if (l.active == w) l.active = 0;
      if (l.capture == w) l.capture = 0;
      it = l.windows.erase(it);
    }
  }
};

thread_local QueueHolder holder;

}  // namespace

Layer& layer() {
  // Allocated once and never destroyed: QueueHolder destructors lock its mutex, and a thread may
  // still end while the process destroys its statics.
  static Layer* instance = new Layer();
  return *instance;
}

std::shared_ptr<Queue> currentQueue() {
  // No lock is needed: holder belongs to the calling thread alone.
  if (!holder.queue) holder.queue = std::make_shared<Queue>();
  return holder.queue;
}

// The caller holds the layer mutex. The wake matters when the owner sleeps in getMessage.
void postLocked(Queue& queue, Message message) {
  queue.posted.push_back(std::move(message));
  queue.changed.notify_all();
}

}  // namespace windows

namespace {

using windows::layer;
using windows::Queue;
using windows::Sent;

// The caller holds the layer mutex; an unknown window gives null. The returned pointer keeps the
// queue alive even if the window is erased later.
std::shared_ptr<Queue> ownerOf(Window w) {
  auto it = layer().windows.find(w);
  return it == layer().windows.end() ? nullptr : it->second.owner;
}

// Runs a message on the calling thread, without the lock.
std::intptr_t call(const Message& m) {
  // A task needs no window lookup, so it still runs when its window was removed after the post.
  if (m.task) {
    (*m.task)();
    return 0;
  }
  // The procedure is copied under the lock and run after its release: it may itself send, post or
  // set timers, and the mutex is not recursive. A window or class that is gone by now gives 0.
  WindowProcedure procedure;
  {
    std::lock_guard lock(layer().mutex);
    auto it = layer().windows.find(m.window);
    if (it == layer().windows.end()) return 0;
    auto cls = layer().classes.find(it->second.className);
    if (cls == layer().classes.end()) return 0;
    procedure = cls->second;
  }
  return procedure(m.window, m.code, m.wParam, m.lParam);
}

// Handles the oldest message sent to the calling thread; the lock is held
// on entry and on return.
void handleSent(std::unique_lock<std::mutex>& lock, Queue& queue) {
  std::shared_ptr<Sent> s = queue.sent.front();
  // Removed before the lock is released: the handler may itself send and come back here while it
  // waits, and would otherwise run the same message again.
  queue.sent.pop_front();
  lock.unlock();
  std::intptr_t result = call(s->message);
  lock.lock();
  s->result = result;
  s->done = true;
  s->ran = true;
  s->sender->changed.notify_all();
}

// A send; ran tells whether the message was handled.
std::intptr_t send(Message m, bool& ran) {
  ran = false;
  std::shared_ptr<Queue> self = windows::currentQueue();
  std::unique_lock lock(layer().mutex);
  std::shared_ptr<Queue> owner = ownerOf(m.window);
  if (!owner || owner->ended) return 0;
  // A thread that queued a message to itself would wait for its own answer, so its own windows are
  // called directly.
  if (owner == self) {
    lock.unlock();
    ran = true;
    return call(m);
  }
  auto s = std::make_shared<Sent>(Sent{std::move(m), self});
  owner->sent.push_back(s);
  owner->changed.notify_all();
  // Serving sent messages while waiting prevents a deadlock: A sends to B, B's procedure sends
  // back to A, A handles that here, and then B can finish and set done. Posted messages and timers
  // stay where they are until the send is over.
  while (!s->done) {
    if (!self->sent.empty()) {
      handleSent(lock, *self);
    } else {
      self->changed.wait(lock);
    }
  }
  ran = s->ran;
  return s->result;
}

// Called with the mutex held as a message leaves the posted queue, so keysDown follows what the
// thread has taken, not what is still waiting.
void noteKey(const Message& m) {
  if (m.code == message::kKeyDown) layer().keysDown.insert(static_cast<std::uint32_t>(m.wParam));
  if (m.code == message::kKeyUp) layer().keysDown.erase(static_cast<std::uint32_t>(m.wParam));
}

}  // namespace

bool postMessage(Window w, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) {
  std::lock_guard lock(layer().mutex);
  std::shared_ptr<Queue> owner = ownerOf(w);
  if (!owner || owner->ended) return false;
  windows::postLocked(*owner, Message{w, code, wParam, lParam, {}});
  return true;
}

bool postTask(Window w, std::function<void()> task) {
  std::lock_guard lock(layer().mutex);
  std::shared_ptr<Queue> owner = ownerOf(w);
  if (!owner || owner->ended) return false;
  windows::postLocked(*owner,
                      Message{w, message::kNull, 0, 0, std::make_shared<std::function<void()>>(std::move(task))});
  return true;
}

// A result of 0 is either the procedure's answer or a sign that nothing ran; sendTask tells the
// two apart through ran.
std::intptr_t sendMessage(Window w, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) {
  bool ran;
  return send(Message{w, code, wParam, lParam, {}}, ran);
}

bool sendTask(Window w, std::function<void()> task) {
  bool ran;
  send(Message{w, message::kNull, 0, 0, std::make_shared<std::function<void()>>(std::move(task))}, ran);
  return ran;
}

bool getMessage(Message& out) {
  std::shared_ptr<Queue> q = windows::currentQueue();
  std::unique_lock lock(layer().mutex);
  for (;;) {
    if (!q->sent.empty()) {
      // The lock was released meanwhile, so the checks start again from the top.
      handleSent(lock, *q);
      continue;
    }
    if (!q->posted.empty()) {
      out = std::move(q->posted.front());
      q->posted.pop_front();
      noteKey(out);
      return true;
    }
    // Looked at only when posted is empty, so messages posted before the quit are still delivered.
    // Clearing the flag lets the thread run another loop later.
    if (q->quit) {
      q->quit = false;
      return false;
    }
    auto first = std::min_element(q->timers.begin(), q->timers.end(),
                                  [](const windows::Timer& a, const windows::Timer& b) { return a.due < b.due; });
    windows::Clock::time_point now = windows::Clock::now();
    if (first != q->timers.end() && first->due <= now) {
      out = Message{first->window, message::kTimer, first->id, 0, {}};
      // The next due time counts from now, so a late timer does not catch up: due at 100 with
      // repeat 50 but taken at 130, it is next due at 180, not 150.
      first->due = now + std::chrono::milliseconds(first->repeat);
      return true;
    }
    if (first != q->timers.end()) {
      // The wait ends at the earliest due time or on a wake. Either way the loop starts over,
      // since a send, a post, a quit or a changed timer may now come first.
      q->changed.wait_until(lock, first->due);
    } else {
      q->changed.wait(lock);
    }
  }
}

std::intptr_t dispatchMessage(const Message& m) {
  if (m.window == 0 && !m.task) return 0;  // a thread message: nothing to run
  return call(m);
}

void runMessageLoop() {
  Message m;
  while (getMessage(m)) dispatchMessage(m);
}

void postQuitMessage() {
  std::shared_ptr<Queue> q = windows::currentQueue();
  std::lock_guard lock(layer().mutex);
  q->quit = true;
  q->changed.notify_all();
}

bool postQuitTo(Window w) {
  std::lock_guard lock(layer().mutex);
  std::shared_ptr<Queue> owner = ownerOf(w);
  if (!owner) return false;
  owner->quit = true;
  owner->changed.notify_all();
  return true;
}

bool setTimer(Window w, std::uint32_t id, std::int64_t millis) {
  std::lock_guard lock(layer().mutex);
  std::shared_ptr<Queue> owner = ownerOf(w);
  if (!owner) return false;
  // A negative delay counts as 0, so the timer is due at once; the repeat is still held to at
  // least kShortestTimerRepeat.
  auto due = windows::Clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(0, millis));
  std::int64_t repeat = std::max(millis, kShortestTimerRepeat);
  auto& timers = owner->timers;
  auto it =
      std::find_if(timers.begin(), timers.end(), [&](const windows::Timer& t) { return t.window == w && t.id == id; });
  // Window and id together name a timer: setting it again replaces the entry and restarts its
  // time.
  if (it != timers.end()) {
    *it = windows::Timer{w, id, repeat, due};
  } else {
    timers.push_back(windows::Timer{w, id, repeat, due});
  }
  // The owner may be sleeping towards a later due time, or without a limit, and must work out its
  // wait again.
  owner->changed.notify_all();
  return true;
}

bool killTimer(Window w, std::uint32_t id) {
  std::lock_guard lock(layer().mutex);
  std::shared_ptr<Queue> owner = ownerOf(w);
  if (!owner) return false;
  // getMessage makes timer messages on demand and does not store them in posted, so erasing the
  // entry leaves no expired one behind.
  auto& timers = owner->timers;
  auto end = std::remove_if(timers.begin(), timers.end(),
                            [&](const windows::Timer& t) { return t.window == w && t.id == id; });
  bool found = end != timers.end();
  timers.erase(end, timers.end());
  return found;
}

void resetWindows() {
  std::shared_ptr<Queue> q = windows::currentQueue();
  std::lock_guard lock(layer().mutex);
  windows::Layer& l = layer();
  l.classes.clear();
  l.windows.clear();
  l.order.clear();
  l.focus = l.active = l.capture = 0;
  l.keysDown.clear();
  l.boxes.clear();
  l.notices.clear();
  q->posted.clear();
  q->sent.clear();
  q->timers.clear();
  q->quit = false;
}

}  // namespace torv::platform
