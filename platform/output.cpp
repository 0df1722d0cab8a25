/*
 * Writes text straight to the standard descriptors, past the stdio buffers, which are flushed
 * first, and ends the process.
 */
#include "platform/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace torv::platform {

namespace {
bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}
}  // namespace

bool writeStandardOutput(std::string_view text) {
  std::fflush(stdout);  // keep order with anything printed through stdio
  return writeAll(STDOUT_FILENO, text);
}

bool writeStandardError(std::string_view text) {
  std::fflush(stderr);
  return writeAll(STDERR_FILENO, text);
}

void endProcess(int status) {
  std::fflush(nullptr);
  // Skips atexit handlers and static destructors, and with them the usual flush of the C streams,
  // hence the fflush before it.
  std::_Exit(status);
}

}  // namespace torv::platform
