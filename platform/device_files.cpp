// 64-bit offsets and sizes on the 32-bit target.
#define _FILE_OFFSET_BITS 64

#include "platform/device_files.h"
#include "platform/device_root.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <vector>

namespace torv::platform {

namespace {

// O_PATH yields a mere reference, good for fstat and as the base of the *at calls but not for
// reading, so openTarget and replace reopen the folder when they need more.
constexpr int kWalkFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Opens what the last part names without following a link, and without
// waiting on a pipe or taking a terminal should one stand there.
constexpr int kTargetFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool isDirectory(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder that holds the last part of a path, and that part ("" for the root itself).
struct Place {
  FileDescriptor folder;
  std::string name;
};

// Walks every part but the last and returns the folder reached, so callers act on one name
// relative to an open handle instead of looking the whole path up again. "\Windows\appdb\x.utf"
// opens the root, Windows and appdb and leaves x.utf as the name, which is not checked here and
// need not exist.
std::optional<Place> placeOf(const std::string& root, std::string_view path) {
  std::optional<std::vector<std::string>> parts = devicePathParts(path);
  if (!parts) return std::nullopt;
  // The root alone may be reached through a link; an empty root stands for "/".
  FileDescriptor folder(open(root.empty() ? "/" : root.c_str(), kWalkFlags & ~O_NOFOLLOW));
  if (!folder.valid()) return std::nullopt;
  // Written as i + 1 because size() - 1 would wrap round when the path names the root and there
  // are no parts.
  for (std::size_t i = 0; i + 1 < parts->size(); i++) {
    FileDescriptor next(openat(folder.get(), (*parts)[i].c_str(), kWalkFlags));
    // O_PATH opens a link itself rather than failing: only a real folder goes on.
    if (!next.valid() || !isDirectory(next.get())) return std::nullopt;
    folder = std::move(next);
  }
  return Place{std::move(folder), parts->empty() ? std::string() : parts->back()};
}

// The entry itself, as a descriptor that reads it (files) or lists it (folders).
FileDescriptor openTarget(const Place& place, int flags) {
  // "." reopens the folder as something that can be listed or have its mode changed, which the
  // O_PATH handle does not allow.
  if (place.name.empty()) return FileDescriptor(openat(place.folder.get(), ".", flags | O_CLOEXEC));
  return FileDescriptor(openat(place.folder.get(), place.name.c_str(), flags | kTargetFlags));
}

// Describes a link itself, not what it points to, so that fileOrFolder turns it down.
std::optional<struct stat> statOf(const Place& place) {
  struct stat info {};
  int result = place.name.empty() ? fstat(place.folder.get(), &info)
                                  : fstatat(place.folder.get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
  if (result != 0) return std::nullopt;
  return info;
}

bool fileOrFolder(const struct stat& info) { return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode); }

// Opens a folder to read its entries; nothing for a link or a non-folder.
DIR* openFolderStream(int folder, const char* name) {
  FileDescriptor fd(openat(folder, name, O_RDONLY | O_DIRECTORY | kTargetFlags));
  if (!fd.valid()) return nullptr;
  DIR* stream = fdopendir(fd.get());
  // The stream now owns the descriptor and closedir will close it, so the wrapper has to let go or
  // it would be closed twice.
  if (stream) fd.release();
  return stream;
}

// Changes mode bits of a file or folder through a descriptor of it, never through a name.
bool changeMode(const std::string& root, std::string_view path, mode_t bits, bool set) {
  std::optional<Place> place = placeOf(root, path);
  if (!place) return false;
  // Opening for reading means that read permission on the entry is needed even to change its mode.
  FileDescriptor target = openTarget(*place, O_RDONLY);
  struct stat info {};
  if (!target.valid() || fstat(target.get(), &info) != 0 || !fileOrFolder(info)) return false;
  // Drops the file type and keeps the permission and special bits: 0100644 becomes 0644, then 0444
  // with S_IWUSR cleared or 01644 with S_ISVTX set. The write bits of group and others stay as
  // they are.
  mode_t mode = info.st_mode & 07777;
  mode = set ? mode | bits : mode & ~bits;
  return fchmod(target.get(), mode) == 0;
}

}  // namespace

DirectoryListing::~DirectoryListing() { closedir(static_cast<DIR*>(stream_)); }

// False covers a readdir error as well as the end. An entry that vanishes between readdir and
// fstatat is skipped, and the outputs are written only when an entry is returned.
bool DirectoryListing::next(std::string& name, bool& isDirectoryEntry, std::int64_t* size) {
  DIR* stream = static_cast<DIR*>(stream_);
  while (const dirent* entry = readdir(stream)) {
    std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    struct stat info {};
    if (fstatat(dirfd(stream), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !fileOrFolder(info)) continue;
    // Copied, since the next readdir on this stream may overwrite the entry.
    name.assign(entryName);
    isDirectoryEntry = S_ISDIR(info.st_mode);
    if (size != nullptr) *size = static_cast<std::int64_t>(info.st_size);
    return true;
  }
  return false;
}

std::optional<EntryInfo> DeviceFiles::info(std::string_view path) const {
  std::optional<Place> place = placeOf(root_, path);
  if (!place) return std::nullopt;
  std::optional<struct stat> info = statOf(*place);
  if (!info || !fileOrFolder(*info)) return std::nullopt;
  return EntryInfo{
      .kind = S_ISDIR(info->st_mode) ? EntryKind::Directory : EntryKind::File,
      .size = static_cast<std::int64_t>(info->st_size),
      .modifiedMillis = static_cast<std::int64_t>(info->st_mtim.tv_sec) * 1000 + info->st_mtim.tv_nsec / 1000000,
      .writable = (info->st_mode & S_IWUSR) != 0,
      .hidden = (info->st_mode & S_ISVTX) != 0,
  };
}

FileDescriptor DeviceFiles::openFile(std::string_view path, bool read, bool write) const {
  std::optional<Place> place = placeOf(root_, path);
  if (!place || place->name.empty() || (!read && !write)) return {};
  // Without O_TRUNC, opening an existing file for writing keeps its contents and length;
  // setFileLength is what shortens it.
  int flags = write ? (read ? O_RDWR : O_WRONLY) | O_CREAT : O_RDONLY;
  FileDescriptor fd(openat(place->folder.get(), place->name.c_str(), flags | kTargetFlags, 0666));
  struct stat info {};
  if (!fd.valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  // O_NONBLOCK served only to get past the open; it is taken off before the caller gets the
  // descriptor.
  int status = fcntl(fd.get(), F_GETFL);
  if (status < 0 || fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) return {};
  return fd;
}

bool DeviceFiles::makeDirectory(std::string_view path) const {
  std::optional<Place> place = placeOf(root_, path);
  // An existing folder counts as failure here, unlike in DeviceRoot::createDirectories.
  return place && !place->name.empty() && mkdirat(place->folder.get(), place->name.c_str(), 0777) == 0;
}

bool DeviceFiles::remove(std::string_view path) const {
  std::optional<Place> place = placeOf(root_, path);
  // An empty name means the root, which is never removed.
  if (!place || place->name.empty()) return false;
  // The type picks the flag: unlinkat takes a folder only with AT_REMOVEDIR, and then only an
  // empty one. Should a file and a folder change places after this look, the call fails.
  std::optional<struct stat> info = statOf(*place);
  if (!info || !fileOrFolder(*info)) return false;
  // unlinkat never follows a link: one swapped in meanwhile is what goes, inside the root.
  return unlinkat(place->folder.get(), place->name.c_str(), S_ISDIR(info->st_mode) ? AT_REMOVEDIR : 0) == 0;
}

bool DeviceFiles::rename(std::string_view from, std::string_view to) const {
  std::optional<Place> source = placeOf(root_, from);
  std::optional<Place> target = placeOf(root_, to);
  if (!source || !target || source->name.empty() || target->name.empty()) return false;
  std::optional<struct stat> info = statOf(*source);
  if (!info || !fileOrFolder(*info)) return false;
  // RENAME_NOREPLACE joins the test for an existing target and the move in one kernel step; a
  // separate check would leave a gap in which a target could appear and be overwritten.
  return renameat2(source->folder.get(), source->name.c_str(), target->folder.get(), target->name.c_str(),
                   RENAME_NOREPLACE) == 0;
}

bool DeviceFiles::replace(std::string_view from, std::string_view to) const {
  std::optional<Place> source = placeOf(root_, from);
  std::optional<Place> target = placeOf(root_, to);
  if (!source || !target || source->name.empty() || target->name.empty()) return false;
  std::optional<struct stat> info = statOf(*source);
  if (!info || !S_ISREG(info->st_mode)) return false;
  struct stat old {};
  // A missing target is fine, but any other error, such as a refused permission, stops the move
  // instead of passing for missing.
  if (fstatat(target->folder.get(), target->name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(old.st_mode)) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  if (renameat(source->folder.get(), source->name.c_str(), target->folder.get(), target->name.c_str()) != 0) {
    return false;
  }
  // The walk's folder handle is O_PATH, which cannot be synced: open the folder for reading.
  FileDescriptor folder(openat(target->folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A false from here comes after the move has taken place, so a failed replace does not prove
  // that the old file is still there. Only the folder is flushed, not the contents of the moved
  // file.
  return folder.valid() && flushFile(folder.get());
}

bool DeviceFiles::setWritable(std::string_view path, bool writable) const {
  return changeMode(root_, path, S_IWUSR, writable);
}

bool DeviceFiles::setHidden(std::string_view path, bool hidden) const {
  return changeMode(root_, path, S_ISVTX, hidden);
}

FileDescriptor DeviceFiles::openFolder(std::string_view path) const {
  std::optional<Place> place = placeOf(root_, path);
  if (!place) return {};
  FileDescriptor folder = place->name.empty()
                              ? std::move(place->folder)
                              : FileDescriptor(openat(place->folder.get(), place->name.c_str(), kWalkFlags));
  if (!folder.valid() || !isDirectory(folder.get())) return {};
  return folder;
}

std::optional<VolumeSpace> DeviceFiles::volume(std::string_view path) const {
  FileDescriptor folder = openFolder(path);
  return folder.valid() ? volumeOf(folder.get()) : std::nullopt;
}

std::optional<VolumeSpace> volumeOf(int folder) {
  struct statvfs space {};
  if (fstatvfs(folder, &space) != 0) return std::nullopt;
  // Counts are in units of f_frsize: 1000 blocks of 4096 bytes give 4096000. A total above the
  // int64_t maximum is held there rather than turning negative.
  auto bytes = [&space](fsblkcnt_t blocks) {
    unsigned long long total = static_cast<unsigned long long>(blocks) * space.f_frsize;
    constexpr auto kMost = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(total > kMost ? kMost : total);
  };
  return VolumeSpace{bytes(space.f_blocks), bytes(space.f_bavail)};
}

// Walks depth first over a stack of open streams: the last one is read, a subfolder goes on top,
// and at its end the parent resumes where it stopped. Each level on the way down holds a
// descriptor. With a 10-byte file beside a folder that holds a 5-byte one, the result is 10
// without subfolders and 15 with them.
std::optional<std::int64_t> DeviceFiles::directorySize(std::string_view path, bool subfolders) const {
  std::optional<Place> place = placeOf(root_, path);
  if (!place) return std::nullopt;
  DIR* top = openFolderStream(place->folder.get(), place->name.empty() ? "." : place->name.c_str());
  if (!top) return std::nullopt;
  // Folders still being read, deepest last.
  std::vector<std::unique_ptr<DIR, int (*)(DIR*)>> open;
  open.emplace_back(top, closedir);
  std::int64_t sum = 0;
  while (!open.empty()) {
    DIR* stream = open.back().get();
    const dirent* entry = readdir(stream);
    if (!entry) {
      open.pop_back();
      continue;
    }
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // An entry that cannot be examined, perhaps because it was just deleted, adds nothing, whereas
    // a subfolder that cannot be opened makes the whole result nothing.
    if (fstatat(dirfd(stream), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode)) {
      // Compared by subtraction, as sum + st_size could itself overflow.
      if (info.st_size > std::numeric_limits<std::int64_t>::max() - sum) return std::nullopt;
      sum += info.st_size;
    } else if (S_ISDIR(info.st_mode) && subfolders) {
      DIR* below = openFolderStream(dirfd(stream), entry->d_name);
      if (!below) return std::nullopt;
      open.emplace_back(below, closedir);
    }
  }
  return sum;
}

std::unique_ptr<DirectoryListing> DeviceFiles::list(std::string_view path) const {
  std::optional<Place> place = placeOf(root_, path);
  if (!place) return nullptr;
  DIR* stream = openFolderStream(place->folder.get(), place->name.empty() ? "." : place->name.c_str());
  if (!stream) return nullptr;
  // The constructor is private, so make_unique cannot reach it. The listing takes over the stream
  // and closes it.
  return std::unique_ptr<DirectoryListing>(new DirectoryListing(stream));
}

// The system calls are made directly: the library's read and write are
// cancellation points, which in a process with threads cost two atomic
// operations per call, and no thread of ours is ever cancelled.
std::int32_t readFile(int fd, void* buffer, std::int32_t count) {
  // A negative count would turn into a huge size_t.
  if (count < 0) return -1;
  ssize_t got;
  // A signal that arrives before any byte is read ends the call with EINTR, and it is made again.
  // The result may be less than count; 0 for a positive count means the end of the file.
  do got = ::syscall(SYS_read, fd, buffer, static_cast<std::size_t>(count));
  while (got < 0 && errno == EINTR);
  return got < 0 ? -1 : static_cast<std::int32_t>(got);
}

// May write fewer bytes than count and does not go on with the rest, so the caller has to look at
// the result.
std::int32_t writeFile(int fd, const void* buffer, std::int32_t count) {
  if (count < 0) return -1;
  ssize_t put;
  do put = ::syscall(SYS_write, fd, buffer, static_cast<std::size_t>(count));
  while (put < 0 && errno == EINTR);
  return put < 0 ? -1 : static_cast<std::int32_t>(put);
}

std::int64_t filePosition(int fd) { return lseek(fd, 0, SEEK_CUR); }

// Leaves the file position alone, which seeking to the end would not.
std::int64_t fileLength(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

// A position past the end is accepted; the file grows only when something is written there.
bool seekFile(int fd, std::int64_t position) { return position >= 0 && lseek(fd, position, SEEK_SET) == position; }

// Growing fills the new part with zeros. The file position stays put, even beyond a shortened end.
bool setFileLength(int fd, std::int64_t length) { return length >= 0 && ftruncate(fd, length) == 0; }

bool flushFile(int fd) { return fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS; }

}  // namespace torv::platform
