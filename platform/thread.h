// An operating-system thread with a chosen stack size. The destructor waits
// for the thread to end, so a Thread never outlives what its body uses.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace torv::platform {

class Thread {
 public:
  // Starts body on a new thread with a stack of stackBytes. Throws
  // std::system_error when the system refuses the thread.
  Thread(std::size_t stackBytes, std::function<void()> body);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Waits for the body to return (once; later calls do nothing).
  void join();

 private:
  struct Start;
  pthread_t thread_{};
  bool joinable_ = false;
};

// Sets the calling thread's priority on the device's scale: 0 (time
// critical) to 7 (idle), 3 normal. Each level is one step of the thread's
// own nice value from the process's normal one (level 1: two steps above).
// False, with the priority unchanged, for a level outside 0-7 or when the
// system refuses (raising needs the right to).
bool setCurrentThreadPriority(int level);

}  // namespace torv::platform
