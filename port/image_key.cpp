/*
 * Finds, creates and caches the 32-byte key that KRX_os_imageKey copies out to its caller.
 * installImageKeyRoot must have recorded a device root first; the first request then picks the
 * path from the environment, makes the directories, checks that they lie outside the root, and
 * reads the file or creates it. The root and the cached key share one mutex, which is held during
 * the load too, so concurrent requests load the key once.
 */
#include "port/image_key.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "port/os_services.h"

namespace torv::port {

namespace {

struct KeyState {
  std::mutex lock;
  std::string deviceRoot;
  std::optional<ImageKey> key;
};

KeyState& state() {
  static KeyState s;
  return s;
}

// Needs a path with a slash, which loadImageKey has checked. "/image.key" gives "/" and
// "/a/image.key" gives "/a".
std::string parentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool makeDirectories(const std::string& path) {
  // The search starts at 1 to skip the leading slash: "/a/b" makes "/a" here and "/a/b" after the
  // loop. A directory that exists already is no error.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Whether the directory dir (which exists) is the root or lies inside it.
bool insideRoot(const std::string& dir, const std::string& deviceRoot) {
  // An unknown root counts as inside, so that the caller refuses the key.
  if (deviceRoot.empty()) return true;
  char resolved[PATH_MAX];
  char root[PATH_MAX];
  if (!realpath(dir.c_str(), resolved) || !realpath(deviceRoot.c_str(), root)) return true;  // unsure: refuse
  std::string d(resolved);
  std::string r(root);
  // Handled apart because "/" already ends in the slash that the test below looks for after the
  // root's name.
  if (r == "/") return true;
  // The slash test keeps siblings apart: "/data/dev2" starts with "/data/dev" but does not lie in
  // it.
  return d == r || (d.size() > r.size() && d.compare(0, r.size(), r) == 0 && d[r.size()] == '/');
}

bool readKey(int fd, ImageKey& key) {
  struct stat info {};
  // The checks go through the open descriptor, so they describe the very file that is read, even
  // if the path is changed meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != static_cast<off_t>(key.size())) return false;
  std::size_t done = 0;
  while (done < key.size()) {
    // A read may return fewer bytes than asked for, so the loop goes on from done; an early end of
    // file is a failure.
    ssize_t n = read(fd, key.data() + done, key.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool randomKey(ImageKey& key) {
  std::size_t done = 0;
  while (done < key.size()) {
    ssize_t n = getrandom(key.data() + done, key.size() - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes a fresh key beside the file and links it in place: a key another
// process made first is kept, never replaced.
bool createKey(const std::string& keyFile, std::string& error) {
  ImageKey key;
  if (!randomKey(key)) {
    error = "no random bytes for the image key";
    return false;
  }
  // The process id keeps processes that start together from sharing a temporary file.
  std::string temporary = keyFile + ".new." + std::to_string(getpid());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot create the image key " + temporary + ": " + std::strerror(errno);
    return false;
  }
  // The data is synced before the link below, so the final name never points at a half-written
  // key.
  bool written = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && fsync(fd) == 0;
  close(fd);
  // link fails with EEXIST instead of replacing a file. That counts as success, because the caller
  // then opens and reads the key that is there.
  bool linked = written && (link(temporary.c_str(), keyFile.c_str()) == 0 || errno == EEXIST);
  // Saved because unlink may change errno before the message is made.
  int saved = errno;
  unlink(temporary.c_str());
  if (!linked) error = "cannot write the image key " + keyFile + ": " + std::strerror(saved);
  return linked;
}

}  // namespace

std::string imageKeyPath() {
  if (const char* chosen = std::getenv("TORV_IMAGE_KEY"); chosen && chosen[0] != '\0') {
    // A relative choice gives an empty path, which loadImageKey refuses, rather than falling back
    // silently to a default place.
    return chosen[0] == '/' ? std::string(chosen) : std::string();
  }
  if (const char* stateHome = std::getenv("XDG_STATE_HOME"); stateHome && stateHome[0] == '/') {
    return std::string(stateHome) + "/torv/image.key";
  }
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] == '/' ? home : "/tmp") + "/.local/state/torv/image.key";
}

std::optional<ImageKey> loadImageKey(const std::string& keyFile, const std::string& deviceRoot, std::string& error) {
  if (keyFile.empty() || keyFile[0] != '/' || keyFile.back() == '/') {
    error = "the image key needs an absolute file path";
    return std::nullopt;
  }
  std::string dir = parentOf(keyFile);
  // The directories must exist before insideRoot runs, since realpath fails on a missing path and
  // that would count as inside.
  if (!makeDirectories(dir)) {
    error = "cannot create " + dir + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (insideRoot(dir, deviceRoot)) {
    error = "the image key must lie outside the device root: " + keyFile;
    return std::nullopt;
  }
  // The first pass creates a missing file and the second reads it back, so the key returned is the
  // one on disk even when another process won the race.
  for (int attempt = 0; attempt < 2; attempt++) {
    int fd = open(keyFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      ImageKey key;
      bool ok = readKey(fd, key);
      close(fd);
      if (!ok) {
        error = "the image key " + keyFile + " is not a file of 32 bytes";
        return std::nullopt;
      }
      return key;
    }
    if (errno != ENOENT) {
      error = "cannot read the image key " + keyFile + ": " + std::strerror(errno);
      return std::nullopt;
    }
    if (attempt == 0 && !createKey(keyFile, error)) return std::nullopt;
  }
  error = "the image key " + keyFile + " vanished";
  return std::nullopt;
}

void installImageKeyRoot(const std::string& deviceRoot) {
  KeyState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.deviceRoot = deviceRoot;
  // Forgets the cached key, so the next request checks the key file against the new root.
  s.key.reset();
}

}  // namespace torv::port

extern "C" std::int32_t KRX_os_imageKey(std::uint8_t* out, std::int32_t length) {
  using namespace torv::port;
  if (out == nullptr || length != static_cast<std::int32_t>(sizeof(ImageKey))) return -1;
  KeyState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Only a loaded key is cached; after a failure the next call tries again.
  if (!s.key) {
    if (s.deviceRoot.empty()) return -1;
    std::string error;
    s.key = loadImageKey(imageKeyPath(), s.deviceRoot, error);
    if (!s.key) {
      std::fprintf(stderr, "torv: %s\n", error.c_str());
      return -1;
    }
  }
  std::memcpy(out, s.key->data(), s.key->size());
  return 0;
}
