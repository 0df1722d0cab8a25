/*
 * Turns device paths into host paths below one canonical root directory. fromEnvironment picks and
 * creates that directory and at makes it canonical; resolve then splits a path with
 * devicePathParts, joins the parts to the root and asks insideRoot whether links lead out. state
 * and createDirectories go through resolve first. An answer describes the disk at that moment, as
 * nothing is held open between calls.
 */
#include "platform/device_root.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace torv::platform {

namespace {

// Creates each prefix in turn: "/a/b" makes /a, then /a/b. EEXIST may also stand for a plain file,
// so the closing stat decides.
bool makeDirectories(const std::string& hostPath) {
  for (std::size_t slash = hostPath.find('/', 1); slash != std::string::npos;
       slash = hostPath.find('/', slash + 1)) {
    std::string prefix = hostPath.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (mkdir(hostPath.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// realpath fails when a part is missing, which insideRoot relies on to find the part that exists.
std::optional<std::string> canonical(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return std::nullopt;
  return std::string(resolved);
}

std::string defaultRoot() {
  // A relative value is passed over; a relative HOME likewise gives way to /tmp.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    return std::string(data) + "/torv/device";
  }
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] == '/' ? home : "/tmp") + "/.local/share/torv/device";
}

}  // namespace

std::optional<DeviceRoot> DeviceRoot::fromEnvironment(std::string& error) {
  const char* chosen = std::getenv("TORV_DEVICE_ROOT");
  std::string path = chosen && chosen[0] != '\0' ? chosen : defaultRoot();
  if (path[0] != '/') {
    error = "TORV_DEVICE_ROOT must be an absolute path: " + path;
    return std::nullopt;
  }
  if (!makeDirectories(path)) {
    error = "cannot create the device root " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return at(path, error);
}

std::optional<DeviceRoot> DeviceRoot::at(const std::string& hostDirectory, std::string& error) {
  // insideRoot compares real paths, so the root must be stored with its own links resolved.
  std::optional<std::string> root = canonical(hostDirectory);
  struct stat info {};
  if (!root || stat(root->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = "the device root is not a directory: " + hostDirectory;
    return std::nullopt;
  }
  if (*root == "/") root->clear();  // joins as "" + "/Windows"
  return DeviceRoot(*root);
}

// "\Windows\.\appdb\..\x" gives Windows and x. A leading ".." fails at once, even if later parts
// would come back down.
std::optional<std::vector<std::string>> devicePathParts(std::string_view path) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    std::size_t end = path.find_first_of("/\\");
    std::string_view part = path.substr(0, end);
    path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    // A NUL would cut the path short once it is passed on as a C string.
    if (part.find('\0') != std::string_view::npos) return std::nullopt;
    parts.emplace_back(part);
  }
  return parts;
}

std::optional<std::string> DeviceRoot::resolve(std::string_view devicePath) const {
  std::optional<std::vector<std::string>> parts = devicePathParts(devicePath);
  if (!parts) return std::nullopt;
  std::string host = root_;
  for (const std::string& part : *parts) host.append("/").append(part);
  if (host.empty()) host.push_back('/');
  if (!insideRoot(host)) return std::nullopt;
  return host;
}

// The deepest part of the path that exists must stay inside the root once
// symbolic links are followed; what does not exist yet cannot lead out.
bool DeviceRoot::insideRoot(const std::string& hostPath) const {
  std::string existing = hostPath;
  std::optional<std::string> real;
  // With root /srv/dev and no a in it, /srv/dev/a/b is cut to /srv/dev/a and then to /srv/dev,
  // which resolves.
  while (!(real = canonical(existing))) {
    std::size_t slash = existing.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    existing.resize(slash);
  }
  // The added slash keeps a sibling such as /srv/device2 from passing as inside /srv/device.
  return *real == (root_.empty() ? "/" : root_) || real->compare(0, root_.size() + 1, root_ + "/") == 0;
}

FileState DeviceRoot::state(std::string_view devicePath) const {
  std::optional<std::string> host = resolve(devicePath);
  struct stat info {};
  if (!host || stat(host->c_str(), &info) != 0) return FileState::Missing;
  if (S_ISDIR(info.st_mode)) return FileState::Directory;
  return S_ISREG(info.st_mode) ? FileState::File : FileState::Missing;
}

bool DeviceRoot::createDirectories(std::string_view devicePath) const {
  std::optional<std::string> host = resolve(devicePath);
  // Checked again because resolve could follow only the parts that existed then.
  return host && makeDirectories(*host) && insideRoot(*host);
}

}  // namespace torv::platform
