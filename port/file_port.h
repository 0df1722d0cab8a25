// The file port: the device's file system for the runtime's file natives.
// Paths are UTF-16 characters and their count ("/" or "\" between parts),
// confined to the device root. Results: 0 or a count for success, -1 for
// failure, -3 for the end of a file. Handles are slots of the port's own
// tables; a handle once closed is stale and answers -1.
//
// The root is installed before the VM thread starts; every operation runs
// on the VM thread (the file natives and the main loop's start and end hooks
// run there): the port takes no lock.
//
// The available space of a volume is the file system's, lowered to the
// setting "torv.freespace.limit" (bytes) when that is set, so that tests can
// fill a volume.
#pragma once

#include <cstdint>

#include "platform/device_root.h"

namespace torv::port {

// The root every file operation works in; until it is set, every operation fails.
void installFileRoot(const platform::DeviceRoot& root);

}  // namespace torv::port

extern "C" {

// flags: bit 0 read, bit 1 write (opens or creates).
std::int32_t KRX_os_fileOpen(const std::uint16_t* path, std::int32_t length, std::int32_t flags, std::int32_t* handle);
std::int32_t KRX_os_fileRead(std::int32_t handle, void* buffer, std::int32_t count);
std::int32_t KRX_os_fileWrite(std::int32_t handle, const void* buffer, std::int32_t count);
std::int32_t KRX_os_fileClose(std::int32_t handle);
std::int32_t KRX_os_fileTruncate(std::int32_t handle, std::int32_t length);
std::int32_t KRX_os_fileSeek(std::int32_t handle, std::int32_t position);
std::int32_t KRX_os_fileFlush(std::int32_t handle);

// 1 file, 2 folder, -1 missing (a link is neither).
std::int32_t KRX_os_fileState(const std::uint16_t* path, std::int32_t length);
std::int32_t KRX_os_fileSize(const std::uint16_t* path, std::int32_t length);
std::int32_t KRX_os_fileTotalSize(const std::uint16_t* path, std::int32_t length);
std::int32_t KRX_os_fileAvailableSize(const std::uint16_t* path, std::int32_t length);
std::int32_t KRX_os_fileDelete(const std::uint16_t* path, std::int32_t length);
std::int32_t KRX_os_fileMkdir(const std::uint16_t* path, std::int32_t length);
std::int32_t KRX_os_fileRename(const std::uint16_t* from, std::int32_t fromLength, const std::uint16_t* to,
                               std::int32_t toLength);
// Moves a regular file over a regular file (or to a missing path) in one step.
std::int32_t KRX_os_fileReplace(const std::uint16_t* from, std::int32_t fromLength, const std::uint16_t* to,
                                std::int32_t toLength);
std::int32_t KRX_os_fileDirectorySize(const std::uint16_t* path, std::int32_t length, std::int32_t subfolders);
std::int32_t KRX_os_fileSetHidden(const std::uint16_t* path, std::int32_t length, std::int32_t hidden);
std::int32_t KRX_os_fileSetWritable(const std::uint16_t* path, std::int32_t length, std::int32_t writable);
// 0 when hidden, else -1.
std::int32_t KRX_os_fileIsHidden(const std::uint16_t* path, std::int32_t length);
// 0 when writable, else -1.
std::int32_t KRX_os_fileCanWrite(const std::uint16_t* path, std::int32_t length);
// Milliseconds since 1970; -1 when unknown.
std::int64_t KRX_os_fileLastModified(const std::uint16_t* path, std::int32_t length);

// The next entry of a listing whose state is {state, find handle} ({1, -1}
// when new): the path's characters up to its last "\", the entry's name and
// "/" for a folder, written into out when they fit (else the entry is
// skipped); the count written, 0 at the end (the state then becomes
// {0, -1}), -1 when the folder cannot be listed. With size, the entry's
// size in bytes goes there too (capped at the largest int; -1 for a folder),
// so a listing that needs the sizes asks no path of its entries again.
std::int32_t KRX_os_fileReadList(const std::uint16_t* path, std::int32_t length, std::int32_t* state,
                                 std::int32_t* findHandle, std::uint16_t* out, std::int32_t capacity,
                                 std::int32_t* size = nullptr);
std::int32_t KRX_os_fileCloseList(std::int32_t findHandle);

std::int32_t KRX_os_fileCheckName(const std::uint16_t* name, std::int32_t length, std::int32_t kind);
// 0 (no access) for the base folder ("File.basedir") and everything inside
// it, and for a path that cannot be used; else 3 (read and write).
std::int32_t KRX_os_fileAccessModes(const std::uint16_t* path, std::int32_t length);

}  // extern "C"
