#include "port/file_port.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_files.h"
#include "port/file_names.h"
#include "port/property_store.h"

namespace torv::port {

namespace {

using platform::DeviceFiles;
using platform::DirectoryListing;
using platform::EntryKind;
using platform::FileDescriptor;

constexpr std::int32_t kFailed = -1;
constexpr std::int32_t kEndOfFile = -3;

// Open files or listings by handle: slot + generation x slots, so that a
// handle outlives its slot's reuse as a stale number, never as another file.
template <typename T>
class HandleTable {
 public:
  static constexpr std::int32_t kSlots = 256;
  static constexpr std::uint32_t kGenerations = 0x7FFFFF;  // handles stay positive

  std::int32_t add(T value) {
    for (std::int32_t i = 0; i < kSlots; i++) {
      Slot& slot = slots_[static_cast<std::size_t>(i)];
      if (slot.value) continue;
      slot.generation = slot.generation % kGenerations + 1;
      slot.value = std::move(value);
      return static_cast<std::int32_t>(slot.generation) * kSlots + i;
    }
    return kFailed;
  }
  T* find(std::int32_t handle) {
    Slot* slot = slotOf(handle);
    return slot ? &slot->value : nullptr;
  }
  std::optional<T> take(std::int32_t handle) {
    Slot* slot = slotOf(handle);
    if (!slot) return std::nullopt;
    std::optional<T> value(std::move(slot->value));
    slot->value = T();
    return value;
  }

 private:
  struct Slot {
    std::uint32_t generation = 0;
    T value{};
  };
  Slot* slotOf(std::int32_t handle) {
    if (handle < kSlots) return nullptr;
    Slot& slot = slots_[static_cast<std::size_t>(handle % kSlots)];
    bool current = slot.value && slot.generation == static_cast<std::uint32_t>(handle / kSlots);
    return current ? &slot : nullptr;
  }
  std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

// FileDescriptor tests as open for the table.
struct OpenFile {
  FileDescriptor fd;
  explicit operator bool() const { return fd.valid(); }
};

// Everything of the port. Its root is installed before the VM thread starts,
// and its callers from then on, the file natives and the main loop's start
// and end hooks, run on the VM thread, so it takes no lock: a
// lock costs two atomic operations on every read and write, which is dear
// where the processor's atomics are emulated.
struct FilePort {
  std::unique_ptr<DeviceFiles> files;
  HandleTable<OpenFile> open;
  HandleTable<std::unique_ptr<DirectoryListing>> listings;
  // The base folder of the last free-space check and a handle on the
  // deepest part of it that existed: writes that grow a file ask its volume
  // without walking the path again.
  std::string spaceFolder;
  FileDescriptor spaceHandle;
  // Bytes writes may still add without asking the volume again: what the
  // last check found free less what writes could have added since. Kept
  // while the properties (base folder, the stand-in's limit) stay as they
  // were; a seek or truncation past the end drops it, as the growth of the
  // next write is then more than its count.
  std::int64_t spaceAllowance = 0;
  const void* allowanceProperties = nullptr;
};

// Made on first use, which is the root's installation on the main thread
// before the VM thread starts. A plain pointer, not a function-local static:
// on this processor the static's guard is a library call with a memory
// barrier (a kernel helper) on every call, and every file native asks.
FilePort* portInstance = nullptr;

FilePort& port() {
  if (portInstance == nullptr) portInstance = new FilePort();  // used until the process ends
  return *portInstance;
}

std::int32_t capped(std::int64_t value) { return static_cast<std::int32_t>(std::min<std::int64_t>(value, INT_MAX)); }

// The folder whose volume a path lies on: the path's first folder, or the top.
std::string volumeFolderOf(const std::string& path) {
  std::size_t start = path.find_first_not_of('\\');
  if (start == std::string::npos) return {};
  std::size_t end = path.find('\\', start);
  return end == std::string::npos ? std::string() : path.substr(start, end - start);
}

// The stand-in's limit on free space, or the space itself.
std::int64_t limited(std::int64_t available) {
  if (const char* limit = systemProperties().get("torv.freespace.limit")) {
    char* end = nullptr;
    long long value = std::strtoll(limit, &end, 10);
    if (end != limit && *end == '\0' && value >= 0) available = std::min<std::int64_t>(available, value);
  }
  return available;
}

// A handle on the deepest part of a folder that exists (the top at least).
FileDescriptor deepestFolder(const DeviceFiles& files, std::string folder) {
  FileDescriptor handle;
  while (!(handle = files.openFolder(folder)).valid() && !folder.empty()) {
    std::size_t cut = folder.find_last_of("/\\", folder.find_last_not_of("/\\"));
    folder.resize(cut == std::string::npos ? 0 : cut);
  }
  return handle;
}

// The space left to write on the volume of a folder: the system's, lowered
// to the stand-in's limit.
std::int64_t availableSpace(const DeviceFiles& files, const std::string& folder) {
  FileDescriptor handle = deepestFolder(files, folder);
  std::optional<platform::VolumeSpace> space = handle.valid() ? platform::volumeOf(handle.get()) : std::nullopt;
  return space ? limited(space->available) : 0;
}

// The same for the base folder ("File.basedir"), through the port's kept handle.
std::int64_t baseFolderSpace(FilePort& p) {
  const char* base = systemProperties().get("File.basedir");
  std::string folder = base ? base : "";
  if (!p.spaceHandle.valid() || folder != p.spaceFolder) {
    p.spaceHandle = deepestFolder(*p.files, folder);
    p.spaceFolder = folder;
  }
  std::optional<platform::VolumeSpace> space =
      p.spaceHandle.valid() ? platform::volumeOf(p.spaceHandle.get()) : std::nullopt;
  return space ? limited(space->available) : 0;
}

// Runs an operation on a path; -1 for a refused path or no root.
template <typename Operation>
std::int32_t onPath(const std::uint16_t* chars, std::int32_t count, Operation operation) {
  std::optional<std::string> path = devicePathOf(chars, count);
  FilePort& p = port();
  if (!path || !p.files) return kFailed;
  return operation(*p.files, *path);
}

template <typename Operation>
std::int32_t onFile(std::int32_t handle, Operation operation) {
  FilePort& p = port();
  OpenFile* file = p.open.find(handle);
  if (!file || !p.files) return kFailed;
  return operation(p, file->fd.get());
}

std::int32_t result(bool done) { return done ? 0 : kFailed; }

}  // namespace

void installFileRoot(const platform::DeviceRoot& root) {
  FilePort& p = port();
  p.files = std::make_unique<DeviceFiles>(root.hostPath());
  p.spaceHandle = FileDescriptor();
}

}  // namespace torv::port

using torv::port::kEndOfFile;
using torv::port::kFailed;
using torv::port::onFile;
using torv::port::onPath;
using torv::port::result;
using torv::platform::DeviceFiles;
using torv::platform::EntryInfo;
using torv::platform::EntryKind;

extern "C" {

std::int32_t KRX_os_fileOpen(const std::uint16_t* path, std::int32_t length, std::int32_t flags,
                             std::int32_t* handle) {
  if (!handle) return kFailed;
  return onPath(path, length, [flags, handle](const DeviceFiles& files, const std::string& device) {
    torv::platform::FileDescriptor fd = files.openFile(device, (flags & 1) != 0, (flags & 2) != 0);
    if (!fd.valid()) return kFailed;
    std::int32_t added = torv::port::port().open.add(torv::port::OpenFile{std::move(fd)});
    if (added == kFailed) return kFailed;
    *handle = added;
    return 0;
  });
}

std::int32_t KRX_os_fileRead(std::int32_t handle, void* buffer, std::int32_t count) {
  if (!buffer || count < 0) return kFailed;
  return onFile(handle, [buffer, count](torv::port::FilePort&, int fd) {
    if (count == 0) {
      // Nothing asked: the end of the file still shows as the end.
      std::int64_t at = torv::platform::filePosition(fd);
      std::int64_t size = torv::platform::fileLength(fd);
      if (at < 0 || size < 0) return kFailed;
      return at < size ? 0 : kEndOfFile;
    }
    std::int32_t got = torv::platform::readFile(fd, buffer, count);
    return got == 0 ? kEndOfFile : got;
  });
}

std::int32_t KRX_os_fileWrite(std::int32_t handle, const void* buffer, std::int32_t count) {
  if (!buffer || count < 0) return kFailed;
  return onFile(handle, [buffer, count](torv::port::FilePort& p, int fd) {
    // A write adds at most its count: within the allowance nothing needs asking.
    const void* properties = torv::port::systemProperties().version();
    if (count > p.spaceAllowance || properties != p.allowanceProperties) {
      std::int64_t at = torv::platform::filePosition(fd);
      std::int64_t size = torv::platform::fileLength(fd);
      if (at < 0 || size < 0) return kFailed;
      std::int64_t growth = at + count - size;
      p.spaceAllowance = 0;
      if (growth > 0) {
        std::int64_t space = torv::port::baseFolderSpace(p);
        if (space < growth) return kFailed;
        p.spaceAllowance = space - growth + count;
        p.allowanceProperties = properties;
      }
    }
    std::int32_t written = torv::platform::writeFile(fd, buffer, count);
    p.spaceAllowance -= count;
    if (p.spaceAllowance < 0) p.spaceAllowance = 0;
    return written;
  });
}

std::int32_t KRX_os_fileClose(std::int32_t handle) {
  torv::port::FilePort& p = torv::port::port();
  std::optional<torv::port::OpenFile> file = p.open.take(handle);
  return file ? result(file->fd.close()) : kFailed;
}

std::int32_t KRX_os_fileTruncate(std::int32_t handle, std::int32_t length) {
  if (length < 0) return kFailed;
  return onFile(handle, [length](torv::port::FilePort& p, int fd) {
    p.spaceAllowance = 0;  // a longer file takes space of its own
    std::int64_t at = torv::platform::filePosition(fd);
    if (at < 0 || !torv::platform::setFileLength(fd, length)) return kFailed;
    return result(torv::platform::seekFile(fd, std::min<std::int64_t>(at, length)));
  });
}

std::int32_t KRX_os_fileSeek(std::int32_t handle, std::int32_t position) {
  if (position < 0) return kFailed;
  return onFile(handle, [position](torv::port::FilePort& p, int fd) {
    std::int64_t size = torv::platform::fileLength(fd);
    if (size < 0) return kFailed;
    if (position > size && position - size > torv::port::baseFolderSpace(p)) return kFailed;
    if (position > size) p.spaceAllowance = 0;  // the file grows to the position
    if (!torv::platform::seekFile(fd, position)) return kFailed;
    return result(position <= size || torv::platform::setFileLength(fd, position));
  });
}

std::int32_t KRX_os_fileFlush(std::int32_t handle) {
  return onFile(handle, [](torv::port::FilePort&, int fd) { return result(torv::platform::flushFile(fd)); });
}

std::int32_t KRX_os_fileState(const std::uint16_t* path, std::int32_t length) {
  return onPath(path, length, [](const DeviceFiles& files, const std::string& device) {
    std::optional<EntryInfo> info = files.info(device);
    if (!info) return kFailed;
    return info->kind == EntryKind::Directory ? 2 : 1;
  });
}

std::int32_t KRX_os_fileSize(const std::uint16_t* path, std::int32_t length) {
  return onPath(path, length, [](const DeviceFiles& files, const std::string& device) {
    std::optional<EntryInfo> info = files.info(device);
    return info && info->kind == EntryKind::File ? torv::port::capped(info->size) : kFailed;
  });
}

std::int32_t KRX_os_fileTotalSize(const std::uint16_t* path, std::int32_t length) {
  return onPath(path, length, [](const DeviceFiles& files, const std::string& device) {
    std::optional<torv::platform::VolumeSpace> space = files.volume(torv::port::volumeFolderOf(device));
    return space ? torv::port::capped(space->total) : kFailed;
  });
}

std::int32_t KRX_os_fileAvailableSize(const std::uint16_t* path, std::int32_t length) {
  return onPath(path, length, [](const DeviceFiles& files, const std::string& device) {
    std::string folder = torv::port::volumeFolderOf(device);
    if (!files.volume(folder)) return kFailed;
    return torv::port::capped(torv::port::availableSpace(files, folder));
  });
}

std::int32_t KRX_os_fileDelete(const std::uint16_t* path, std::int32_t length) {
  return onPath(path, length,
                [](const DeviceFiles& files, const std::string& device) { return result(files.remove(device)); });
}

std::int32_t KRX_os_fileMkdir(const std::uint16_t* path, std::int32_t length) {
  return onPath(path, length, [](const DeviceFiles& files, const std::string& device) {
    return result(files.makeDirectory(device));
  });
}

std::int32_t KRX_os_fileRename(const std::uint16_t* from, std::int32_t fromLength, const std::uint16_t* to,
                               std::int32_t toLength) {
  std::optional<std::string> target = torv::port::devicePathOf(to, toLength);
  if (!target) return kFailed;
  return onPath(from, fromLength, [&target](const DeviceFiles& files, const std::string& device) {
    return result(files.rename(device, *target));
  });
}

std::int32_t KRX_os_fileReplace(const std::uint16_t* from, std::int32_t fromLength, const std::uint16_t* to,
                                std::int32_t toLength) {
  std::optional<std::string> target = torv::port::devicePathOf(to, toLength);
  if (!target) return kFailed;
  return onPath(from, fromLength, [&target](const DeviceFiles& files, const std::string& device) {
    return result(files.replace(device, *target));
  });
}

std::int32_t KRX_os_fileDirectorySize(const std::uint16_t* path, std::int32_t length, std::int32_t subfolders) {
  // The listing pattern "\*" must still fit the path buffer.
  if (length > torv::port::kMaxPathChars - 1) return kFailed;
  return onPath(path, length, [subfolders](const DeviceFiles& files, const std::string& device) {
    std::optional<std::int64_t> sum = files.directorySize(device, subfolders != 0);
    return sum ? torv::port::capped(*sum) : kFailed;
  });
}

std::int32_t KRX_os_fileSetHidden(const std::uint16_t* path, std::int32_t length, std::int32_t hidden) {
  return onPath(path, length, [hidden](const DeviceFiles& files, const std::string& device) {
    return result(files.setHidden(device, hidden != 0));
  });
}

std::int32_t KRX_os_fileSetWritable(const std::uint16_t* path, std::int32_t length, std::int32_t writable) {
  return onPath(path, length, [writable](const DeviceFiles& files, const std::string& device) {
    return result(files.setWritable(device, writable != 0));
  });
}

std::int32_t KRX_os_fileIsHidden(const std::uint16_t* path, std::int32_t length) {
  return onPath(path, length, [](const DeviceFiles& files, const std::string& device) {
    std::optional<EntryInfo> info = files.info(device);
    return result(info && info->hidden);
  });
}

std::int32_t KRX_os_fileCanWrite(const std::uint16_t* path, std::int32_t length) {
  return onPath(path, length, [](const DeviceFiles& files, const std::string& device) {
    std::optional<EntryInfo> info = files.info(device);
    return result(info && info->writable);
  });
}

std::int64_t KRX_os_fileLastModified(const std::uint16_t* path, std::int32_t length) {
  std::int64_t modified = kFailed;
  onPath(path, length, [&modified](const DeviceFiles& files, const std::string& device) {
    std::optional<EntryInfo> info = files.info(device);
    if (info && info->modifiedMillis != 0) modified = info->modifiedMillis;
    return 0;
  });
  return modified;
}

std::int32_t KRX_os_fileReadList(const std::uint16_t* path, std::int32_t length, std::int32_t* state,
                                 std::int32_t* findHandle, std::uint16_t* out, std::int32_t capacity,
                                 std::int32_t* size) {
  if (!state || !findHandle || !out || capacity < 0) return kFailed;
  if (*state == 0) return 0;
  return onPath(path, length, [&](const DeviceFiles& files, const std::string& device) {
    torv::port::FilePort& p = torv::port::port();
    if (*findHandle == -1) {
      std::unique_ptr<torv::platform::DirectoryListing> listing = files.list(device);
      if (!listing) return kFailed;
      std::int32_t added = p.listings.add(std::move(listing));
      if (added == kFailed) return kFailed;
      *findHandle = added;
    }
    std::unique_ptr<torv::platform::DirectoryListing>* listing = p.listings.find(*findHandle);
    if (!listing) return kFailed;
    // The path as passed, up to and including its last "\".
    std::int32_t prefix = length;
    while (prefix > 0 && path[prefix - 1] != u'\\') prefix--;
    std::string name;
    bool folder = false;
    std::int64_t bytes = 0;
    while ((*listing)->next(name, folder, &bytes)) {
      std::optional<std::u16string> chars = torv::port::utf16Of(name);
      if (!chars) continue;
      std::int64_t needed = prefix + static_cast<std::int64_t>(chars->size()) + (folder ? 1 : 0);
      if (needed > capacity) continue;
      std::copy(path, path + prefix, out);
      std::copy(chars->begin(), chars->end(), out + prefix);
      if (folder) out[needed - 1] = u'/';
      if (size) *size = folder ? kFailed : torv::port::capped(bytes);
      return static_cast<std::int32_t>(needed);
    }
    p.listings.take(*findHandle);
    *findHandle = -1;
    *state = 0;
    return 0;
  });
}

std::int32_t KRX_os_fileCloseList(std::int32_t findHandle) {
  if (findHandle == -1) return 0;
  torv::port::FilePort& p = torv::port::port();
  return result(p.listings.take(findHandle).has_value());
}

std::int32_t KRX_os_fileCheckName(const std::uint16_t* name, std::int32_t length, std::int32_t kind) {
  return torv::port::checkFileName(name, length, kind);
}

std::int32_t KRX_os_fileAccessModes(const std::uint16_t* path, std::int32_t length) {
  constexpr std::int32_t kNoAccess = 0;
  constexpr std::int32_t kReadWrite = 3;
  if (!path || length <= 0 || length > torv::port::kMaxPathChars) return kNoAccess;
  const char* base = torv::port::systemProperties().get("File.basedir");
  std::optional<std::u16string> baseChars = torv::port::utf16Of(base ? base : "");
  if (!base || !baseChars) return kNoAccess;
  std::u16string_view chars(reinterpret_cast<const char16_t*>(path), static_cast<std::size_t>(length));
  return torv::port::insideFolder(chars, *baseChars) ? kNoAccess : kReadWrite;
}

}  // extern "C"
