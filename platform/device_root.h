// The device's file system: one directory on Linux. Device paths use "\" or
// "/" ("\Windows\appdb\selector.utf", "/Windows/appdb/"); each one maps to a
// host path inside the root, and a path that would leave the root (through
// "..", or a symbolic link that points outside) maps to nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torv::platform {

enum class FileState { Missing = 0, File = 1, Directory = 2 };

// The parts of a device path ("\" or "/" between them; "." and empty parts
// dropped, ".." taking back the part before it); nothing when the path climbs
// above the root or holds a NUL.
std::optional<std::vector<std::string>> devicePathParts(std::string_view devicePath);

class DeviceRoot {
 public:
  // TORV_DEVICE_ROOT, else $XDG_DATA_HOME/torv/device, else
  // $HOME/.local/share/torv/device; created when missing. Nothing (with the
  // reason in error) when no directory can be had.
  static std::optional<DeviceRoot> fromEnvironment(std::string& error);
  // An existing host directory.
  static std::optional<DeviceRoot> at(const std::string& hostDirectory, std::string& error);

  // The canonical host path of the root (no trailing slash).
  const std::string& hostPath() const { return root_; }
  std::optional<std::string> resolve(std::string_view devicePath) const;
  FileState state(std::string_view devicePath) const;
  // Creates the directory and its parents; an existing directory is success.
  bool createDirectories(std::string_view devicePath) const;

 private:
  explicit DeviceRoot(std::string root) : root_(std::move(root)) {}
  bool insideRoot(const std::string& hostPath) const;
  std::string root_;
};

}  // namespace torv::platform
