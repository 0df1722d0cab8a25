/*
 * Closes owned descriptors without closing one twice: close and move assignment take the number
 * through release, which leaves -1 behind, and the destructor skips negative values.
 */
#include "platform/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace torv::platform {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

bool FileDescriptor::close() {
  if (fd_ < 0) return false;
  int result = ::close(release());
  return result == 0 || errno == EINTR;  // the descriptor is gone either way
}

}  // namespace torv::platform
