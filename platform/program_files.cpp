/*
 * Finds the running program's folder through /proc/self/exe and reads a whole file from a given
 * folder, with its size checked before memory is allocated.
 */
#include "platform/program_files.h"

#include "platform/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace torv::platform {

std::optional<std::string> executableFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink cuts a long path silently, so a completely filled buffer is taken as cut off.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return std::nullopt;
  std::string executable(path, static_cast<std::size_t>(length));
  std::size_t slash = executable.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  // For a program directly in the root, "/torv", the slash is kept and the folder is "/".
  return executable.substr(0, slash == 0 ? 1 : slash);
}

std::optional<std::vector<std::uint8_t>> readFileIn(const std::string& folder, std::string_view name,
                                                    std::size_t maxBytes) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string path = folder + "/" + std::string(name);
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  // Checks the opened file rather than the path, so the file that was checked is the one read.
  if (file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
      static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> content(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t got = read(file.get(), content.data() + done, content.size() - done);
    if (got < 0 && errno == EINTR) continue;
    // A file that became shorter since fstat gives nothing, not a partial result.
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  return content;
}

}  // namespace torv::platform
