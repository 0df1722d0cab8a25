#include "platform/thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace torv::platform {

struct Thread::Start {
  std::function<void()> body;
  static void* run(void* start) {
    std::unique_ptr<Start> self(static_cast<Start*>(start));
    self->body();
    return nullptr;
  }
};

Thread::Thread(std::size_t stackBytes, std::function<void()> body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, stackBytes);
  auto start = std::make_unique<Start>(Start{std::move(body)});
  if (error == 0) error = pthread_create(&thread_, &attributes, &Start::run, start.get());
  pthread_attr_destroy(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category(), "cannot start a thread");
  start.release();  // the thread owns it now
  joinable_ = true;
}

Thread::~Thread() { join(); }

void Thread::join() {
  if (!joinable_) return;
  pthread_join(thread_, nullptr);
  joinable_ = false;
}

namespace {
constexpr int kNormalLevel = 3;
constexpr int kLowestLevel = 7;
}  // namespace

bool setCurrentThreadPriority(int level) {
  if (level < 0 || level > kLowestLevel) return false;
  // On Linux each thread has a nice value of its own: the process id names
  // the first thread's, whose value stands for normal; 0 the caller's.
  errno = 0;
  int normal = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  if (normal == -1 && errno != 0) return false;
  return setpriority(PRIO_PROCESS, 0, normal + (level - kNormalLevel)) == 0;
}

}  // namespace torv::platform
