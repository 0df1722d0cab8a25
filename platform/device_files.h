// File operations on device paths, confined to the device root. Each path
// ("\" or "/" between parts) is walked from a handle on the root one part at
// a time without following symbolic links, and the last part is acted on
// through its folder's handle, so no link leads out of the root, not even
// one swapped in after a check. A link (or a device, pipe or socket) is
// neither file nor folder: operations on it fail. ".." is taken back
// lexically; a path that climbs above the root reaches nothing.
//
// Read-only is the owner's write bit; hidden is the sticky bit of the mode,
// a mark that stays with the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"

namespace torv::platform {

enum class EntryKind { File, Directory };

struct EntryInfo {
  EntryKind kind;
  std::int64_t size;
  std::int64_t modifiedMillis;  // since 1970
  bool writable;                // the owner's write bit
  bool hidden;
};

struct VolumeSpace {
  std::int64_t total;
  std::int64_t available;  // to an unprivileged caller
};

// The entries of one folder, "." and ".." left out, links and other
// entries that are neither file nor folder skipped.
class DirectoryListing {
 public:
  ~DirectoryListing();
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  // The next entry, and its size in bytes when size is given; false at the end.
  bool next(std::string& name, bool& isDirectory, std::int64_t* size = nullptr);

 private:
  friend class DeviceFiles;
  explicit DirectoryListing(void* stream) : stream_(stream) {}
  void* stream_;  // DIR*
};

class DeviceFiles {
 public:
  // The root is a host directory chosen by the user (DeviceRoot).
  explicit DeviceFiles(std::string rootHostPath) : root_(std::move(rootHostPath)) {}

  // Nothing when the path is missing, unreachable or neither file nor folder.
  std::optional<EntryInfo> info(std::string_view path) const;
  // An existing regular file (read only), or one opened or created for
  // writing (and reading when read is set).
  FileDescriptor openFile(std::string_view path, bool read, bool write) const;
  bool makeDirectory(std::string_view path) const;
  // A file is deleted, an empty folder removed.
  bool remove(std::string_view path) const;
  // Fails when the target exists, as a file or a folder.
  bool rename(std::string_view from, std::string_view to) const;
  // Moves the regular file from over the regular file to (or to a missing
  // to) in one step, so that a reader sees either the old file or the new
  // one whole, then flushes the target's folder so the move itself
  // survives a crash. Fails when either is a folder or anything else.
  bool replace(std::string_view from, std::string_view to) const;
  bool setWritable(std::string_view path, bool writable) const;
  bool setHidden(std::string_view path, bool hidden) const;
  // The volume that holds the folder at path.
  std::optional<VolumeSpace> volume(std::string_view path) const;
  // A handle on the folder at path, for volumeOf; invalid when there is none.
  FileDescriptor openFolder(std::string_view path) const;
  // The sum of the sizes of the regular files in the folder, and with
  // subfolders of every folder below it; walked without recursion, so depth
  // costs heap, not stack.
  std::optional<std::int64_t> directorySize(std::string_view path, bool subfolders) const;
  std::unique_ptr<DirectoryListing> list(std::string_view path) const;

 private:
  std::string root_;
};

// The volume that holds a folder opened by DeviceFiles::openFolder.
std::optional<VolumeSpace> volumeOf(int folder);

// Operations on a file opened by DeviceFiles::openFile. Counts and
// positions are bytes; -1 on failure.
std::int32_t readFile(int fd, void* buffer, std::int32_t count);
std::int32_t writeFile(int fd, const void* buffer, std::int32_t count);
std::int64_t filePosition(int fd);
std::int64_t fileLength(int fd);
bool seekFile(int fd, std::int64_t position);
bool setFileLength(int fd, std::int64_t length);
// A file system that cannot flush counts as flushed.
bool flushFile(int fd);

}  // namespace torv::platform
