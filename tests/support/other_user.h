// Runs a test's body in a child process that has become another user, for
// checks that a peer of another user is refused. Only root can change user;
// otherwise nothing runs.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace torv::testing {

inline constexpr int kNoOtherUser = -1;
inline constexpr uid_t kOtherUser = 65534;  // nobody

// The body's exit code, or kNoOtherUser when the user cannot be changed.
// The child makes system calls only; it never returns into the test.
inline int runAsOtherUser(const std::function<int()>& body) {
  if (geteuid() != 0) return kNoOtherUser;
  pid_t child = fork();
  if (child < 0) return kNoOtherUser;
  if (child == 0) {
    if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(120);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 121;
  return WEXITSTATUS(status);
}

}  // namespace torv::testing
