// The file natives of com.torv.io.NativeFile: each takes the Java arguments
// (Strings, arrays, the file object), checks them and calls the port's file
// operation (port/file_port.h). They answer numbers and raise nothing: 0 or
// a count for success, -1 for failure (a null or bad argument too), -3 for
// the end of a file; the Java side turns them into exceptions.
//
// The port calls no Java, so the characters and elements handed to it stay
// where they are until it returns.
#include <cstdint>

#include "core/natives/java_arrays.h"
#include "core/natives/native_roots.h"
#include "core/natives/native_services.h"
#include "image_layout.h"
#include "port/file_port.h"

namespace {

namespace L = torv::layout;
namespace N = torv::natives;
using Address = std::uint32_t;

constexpr std::int32_t kFailed = -1;

Address loadWord(Address a) { return *N::pointerAt<const std::uint32_t>(a); }

// The byte offsets of NativeFile's fields, found once: a subclass inherits them at the same place.
struct FileFields {
  std::uint32_t path = 0;
  std::uint32_t handle = 0;
  std::uint32_t nativeOpen = 0;
};

FileFields cachedFields;

// The fields of the file object's class; all 0 when one is missing. The
// lookup calls Java, so the object is a root meanwhile.
FileFields fileFields(Address& file) {
  FileFields& found = cachedFields;
  if (found.path != 0 && found.handle != 0 && found.nativeOpen != 0) return found;
  N::NativeRoots roots;
  roots.push(&file);
  Address cls = loadWord(loadWord(file + L::kTypeBlock) + L::kTbClass);
  FileFields fields;
  fields.path = Torv_FindField(cls, "path", "Ljava/lang/String;", 0);
  fields.handle = Torv_FindField(cls, "handle", "I", 0);
  fields.nativeOpen = Torv_FindField(cls, "nativeOpen", "Z", 0);
  if (fields.path != 0 && fields.handle != 0 && fields.nativeOpen != 0) found = fields;
  return fields;
}

template <typename Operation>
std::int32_t withPath(Address string, Operation operation) {
  N::StringChars path = N::charsOrNone(string);
  if (!path.chars) return kFailed;
  return operation(path.chars, path.count);
}

// The int pair {state, find handle} of a listing, or nullptr.
std::int32_t* listingPair(Address pair) {
  return N::primitiveArrayLength(pair, N::kIntElements) >= 2 ? N::arrayElements<std::int32_t>(pair) : nullptr;
}

}  // namespace

extern "C" {

std::int32_t Torv_File_totalSize(Address path) { return withPath(path, KRX_os_fileTotalSize); }
std::int32_t Torv_File_availableSize(Address path) { return withPath(path, KRX_os_fileAvailableSize); }
std::int32_t Torv_File_size(Address path) { return withPath(path, KRX_os_fileSize); }
std::int32_t Torv_File_state(Address path) { return withPath(path, KRX_os_fileState); }
std::int32_t Torv_File_delete(Address path) { return withPath(path, KRX_os_fileDelete); }
std::int32_t Torv_File_mkdir(Address path) { return withPath(path, KRX_os_fileMkdir); }
std::int32_t Torv_File_isHidden(Address path) { return withPath(path, KRX_os_fileIsHidden); }
std::int32_t Torv_File_canWrite(Address path) { return withPath(path, KRX_os_fileCanWrite); }
// No path: no access (never -1, whose bits would read as read and write).
std::int32_t Torv_File_accessModes(Address path) { return path == 0 ? 0 : withPath(path, KRX_os_fileAccessModes); }

std::int32_t Torv_File_canRead(Address) { return 0; }
std::int32_t Torv_File_setReadable(Address, std::int32_t) { return 0; }

std::int32_t Torv_File_setHidden(Address path, std::int32_t hidden) {
  return withPath(path, [hidden](const std::uint16_t* chars, std::int32_t count) {
    return KRX_os_fileSetHidden(chars, count, hidden);
  });
}

std::int32_t Torv_File_setWritable(Address path, std::int32_t writable) {
  return withPath(path, [writable](const std::uint16_t* chars, std::int32_t count) {
    return KRX_os_fileSetWritable(chars, count, writable);
  });
}

std::int32_t Torv_File_directorySize(Address path, std::int32_t subfolders) {
  return withPath(path, [subfolders](const std::uint16_t* chars, std::int32_t count) {
    return KRX_os_fileDirectorySize(chars, count, subfolders);
  });
}

std::int64_t Torv_File_lastModified(Address path) {
  N::StringChars chars = N::charsOrNone(path);
  return chars.chars ? KRX_os_fileLastModified(chars.chars, chars.count) : kFailed;
}

std::int32_t Torv_File_checkName(Address name, std::int32_t kind) {
  return withPath(name, [kind](const std::uint16_t* chars, std::int32_t count) {
    return KRX_os_fileCheckName(chars, count, kind);
  });
}

std::int32_t Torv_File_rename(Address from, Address to) {
  N::StringChars source = N::charsOrNone(from);
  N::StringChars target = N::charsOrNone(to);
  if (!source.chars || !target.chars) return kFailed;
  return KRX_os_fileRename(source.chars, source.count, target.chars, target.count);
}

std::int32_t Torv_File_replace(Address from, Address to) {
  N::StringChars source = N::charsOrNone(from);
  N::StringChars target = N::charsOrNone(to);
  if (!source.chars || !target.chars) return kFailed;
  return KRX_os_fileReplace(source.chars, source.count, target.chars, target.count);
}

std::int32_t Torv_File_openList(Address, Address pair) {
  std::int32_t* state = listingPair(pair);
  if (!state) return kFailed;
  state[0] = 1;
  state[1] = -1;
  return 0;
}

std::int32_t Torv_File_readList(Address path, Address name, Address pair) {
  std::int32_t* state = listingPair(pair);
  std::int32_t capacity = N::primitiveArrayLength(name, N::kCharElements);
  N::StringChars chars = N::charsOrNone(path);
  if (!state || capacity < 0 || !chars.chars) return kFailed;
  // A state of three ints also takes the entry's size.
  std::int32_t* size = N::primitiveArrayLength(pair, N::kIntElements) >= 3 ? &state[2] : nullptr;
  return KRX_os_fileReadList(chars.chars, chars.count, &state[0], &state[1], N::arrayElements<std::uint16_t>(name),
                             capacity, size);
}

std::int32_t Torv_File_closeList(Address pair) {
  std::int32_t* state = listingPair(pair);
  if (!state) return kFailed;
  std::int32_t closed = KRX_os_fileCloseList(state[1]);
  state[1] = -1;
  return closed;
}

std::int32_t Torv_File_open(Address file, std::int32_t mode) {
  if (file == 0) return kFailed;
  FileFields fields = fileFields(file);
  if (fields.path == 0 || fields.handle == 0 || fields.nativeOpen == 0) return kFailed;
  N::StringChars path = N::charsOrNone(loadWord(file + fields.path));
  std::int32_t handle = -1;
  if (!path.chars || KRX_os_fileOpen(path.chars, path.count, mode, &handle) != 0) return kFailed;
  *N::pointerAt<std::int32_t>(file + fields.handle) = handle;
  *N::pointerAt<std::uint8_t>(file + fields.nativeOpen) = 1;
  return 0;
}

// The collector's release of a file object that is still open: its handle
// is closed at once. It runs inside a collection, so it finds no fields by
// name (that calls Java): while none were found, no file object was opened.
void Torv_File_finalize(Address file) {
  const FileFields& fields = cachedFields;
  if (file == 0 || fields.nativeOpen == 0) return;
  auto* open = N::pointerAt<std::uint8_t>(file + fields.nativeOpen);
  if (*open == 0) return;
  KRX_os_fileClose(*N::pointerAt<std::int32_t>(file + fields.handle));
  *open = 0;
}

std::int32_t Torv_File_read(std::int32_t handle, Address array, std::int32_t offset, std::int32_t count) {
  std::int32_t length = N::primitiveArrayLength(array, N::kByteElements);
  if (!N::rangeInside(length, offset, count)) return kFailed;
  return KRX_os_fileRead(handle, N::arrayElements<std::uint8_t>(array) + offset, count);
}

std::int32_t Torv_File_write(std::int32_t handle, Address array, std::int32_t offset, std::int32_t count) {
  std::int32_t length = N::primitiveArrayLength(array, N::kByteElements);
  if (!N::rangeInside(length, offset, count)) return kFailed;
  return KRX_os_fileWrite(handle, N::arrayElements<const std::uint8_t>(array) + offset, count);
}

std::int32_t Torv_File_close(std::int32_t handle) { return KRX_os_fileClose(handle); }
std::int32_t Torv_File_truncate(std::int32_t handle, std::int32_t length) { return KRX_os_fileTruncate(handle, length); }
std::int32_t Torv_File_seek(std::int32_t handle, std::int32_t position) { return KRX_os_fileSeek(handle, position); }
std::int32_t Torv_File_flush(std::int32_t handle) { return KRX_os_fileFlush(handle); }

}  // extern "C"
