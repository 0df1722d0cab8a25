/*
 * Starts a program with fork and execvp, learns through a pipe whether the exec worked, and leaves
 * waiting for the child to a detached thread.
 */
#include "platform/program_start.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace torv::platform {

bool startProgram(const std::string& program, const std::string& argument, std::string& error) {
  if (program.empty()) {
    error = "no program named";
    return false;
  }
  // execvp takes writable strings; copying them before the fork spares the child any allocation.
  std::string first = program, second = argument;
  char* arguments[] = {first.data(), second.data(), nullptr};
  // The child reports a failed exec through a pipe that a successful one closes.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("cannot start a program: ") + std::strerror(errno);
    return false;
  }
  pid_t child = fork();
  if (child == 0) {
    ::close(report[0]);
    execvp(arguments[0], arguments);
    int reason = errno;
    (void)!::write(report[1], &reason, sizeof reason);
    _exit(127);
  }
  ::close(report[1]);
  if (child < 0) {
    error = std::string("cannot start a program: ") + std::strerror(errno);
    ::close(report[0]);
    return false;
  }
  int reason = 0;
  ssize_t n;
  // Returns 0 bytes when a successful exec has closed the child's end, or the child's errno when
  // it failed. The parent's own write end must be closed by now, or the end would never show.
  while ((n = ::read(report[0], &reason, sizeof reason)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  // Also reaps a child whose exec failed.
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  if (n > 0) {
    error = "cannot start " + program + ": " + std::strerror(reason);
    return false;
  }
  return true;
}

std::string programFolder() {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string folder(path, static_cast<std::size_t>(n));
  // "/opt/torv/run" gives "/opt/torv/"; without a slash, npos + 1 wraps to 0 and the result is
  // empty.
  return folder.substr(0, folder.rfind('/') + 1);
}

}  // namespace torv::platform
