// The window layer's shared state: one lock over the window table, every
// thread's queue and the open boxes. Procedures, tasks and draw calls never
// run with the lock held, except the draw calls of drawInto.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/message_box.h"
#include "platform/window.h"

namespace torv::platform::windows {

using Clock = std::chrono::steady_clock;

struct Queue;

struct Sent {
  Message message;
  std::shared_ptr<Queue> sender;
  std::intptr_t result = 0;
  bool done = false;
  bool ran = false;
};

struct Timer {
  Window window;
  std::uint32_t id;
  std::int64_t repeat;
  Clock::time_point due;
};

struct Queue {
  std::condition_variable changed;
  std::deque<Message> posted;
  std::deque<std::shared_ptr<Sent>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  bool ended = false;
};

struct Record {
  std::string className, title;
  Rect rect;
  Window parent = 0;
  bool visible = false;
  std::shared_ptr<Queue> owner;
  std::vector<std::uint8_t> surface;
};

struct Box {
  BoxStyle style;
  std::string caption, text;
  std::optional<BoxAnswer> answer;
  std::shared_ptr<Queue> queue;
};

struct Layer {
  std::mutex mutex;
  std::map<std::string, WindowProcedure> classes;
  std::map<Window, Record> windows;
  std::vector<Window> order;  // every window, bottom to top; siblings keep this order
  Window next = 1;
  Window focus = 0, active = 0, capture = 0;
  std::set<std::uint32_t> keysDown;
  std::vector<std::shared_ptr<Box>> boxes;  // innermost last
  std::map<std::intptr_t, ShellNotice> notices;
  std::intptr_t nextNotice = 1;
};

// Never destroyed: threads may use it during static destruction.
Layer& layer();
// The calling thread's queue, made on first use and ended with the thread.
std::shared_ptr<Queue> currentQueue();
// Queues a message; the lock is held.
void postLocked(Queue& queue, Message message);

}  // namespace torv::platform::windows
