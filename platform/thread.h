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

}  // namespace torv::platform
