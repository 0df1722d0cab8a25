/*
 * Turns the bytes of a Unix socket, file or FIFO into lines, passes them to a handler and sends
 * back its replies. open checks the setting and acquires the descriptors; start launches the one
 * thread, which runs runSocket or runFile, and both feed a LineSplitter. Their waits go through
 * waitReadable, which also watches a pipe. The destructor writes to that pipe to end the thread,
 * then removes the socket file. The handler runs on the reading thread, not on the caller's.
 */
#include "platform/line_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/file_descriptor.h"
#include "platform/output.h"
#include "platform/thread.h"

namespace torv::platform {

namespace {

constexpr std::size_t kReaderStack = 256 * 1024;

// Reads errno, so call it before anything else that may change errno.
std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // MSG_NOSIGNAL turns a write to a client that has gone into an error return; without it
    // SIGPIPE would by default end the process.
    ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool peerIsSameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  // A failed query counts as another user, so the peer is refused.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Splits the bytes read so far into lines; the replies go to reply.
class LineSplitter {
 public:
  // Lines may be spread over several calls: "ab" and then "c\r\n" reach the handler once, as
  // "abc". One call may also complete several lines, with a reply for each in order.
  template <typename Reply>
  void feed(const char* data, std::size_t size, const LineChannel::Handler& handler, Reply&& reply) {
    for (std::size_t i = 0; i < size; i++) {
      char c = data[i];
      if (c == '\n') {
        if (!line_.empty() && line_.back() == '\r' && !tooLong_) line_.pop_back();
        reply(tooLong_ ? std::string("error line too long") : handler(line_));
        line_.clear();
        tooLong_ = false;
      } else if (!tooLong_) {
        // One byte beyond the limit is kept for a carriage return before the line feed.
        if (line_.size() > LineChannel::kLongestLine || (line_.size() == LineChannel::kLongestLine && c != '\r')) {
          // Drops what was gathered and ignores the rest up to the line feed, so a line without
          // end cannot grow the buffer. 1024 bytes followed by "\r\n" still pass; a 1025th byte
          // other than a carriage return ends up here.
          tooLong_ = true;
          line_.clear();
        } else {
          line_.push_back(c);
        }
      }
    }
  }
  // The last line when the input ends without a line feed.
  template <typename Reply>
  void finish(const LineChannel::Handler& handler, Reply&& reply) {
    // A made-up line feed sends the tail through the same path as other lines. Input that ended
    // with a line feed has left nothing behind and gets no extra reply.
    if (!line_.empty() || tooLong_) feed("\n", 1, handler, reply);
  }

 private:
  std::string line_;
  // While set, line_ stays empty and bytes are skipped until the next line feed.
  bool tooLong_ = false;
};

}  // namespace

// Shared by the owner and the reading thread. The thread holds a plain pointer to it, so it must
// outlive the thread.
struct LineChannel::State {
  bool socketMode = false;
  std::string path;
  FileDescriptor source;  // the listening socket (socket mode)
  // Noted after bind, so that the destructor can tell its own socket from a file put at the same
  // path later.
  ino_t socketInode = 0;
  FileDescriptor stopRead, stopWrite;
  Handler handler;
  std::atomic<bool> stopping{false};
  std::optional<Thread> thread;

  // False when the stop was asked for.
  bool waitReadable(int fd, int* ready = nullptr, int other = -1) {
    // The stop pipe comes first and is checked first, so a stop wins over waiting input. Without
    // other only two entries are polled, the third keeps revents at 0 and ready receives fd.
    pollfd watched[3] = {{stopRead.get(), POLLIN, 0}, {fd, POLLIN, 0}, {other, POLLIN, 0}};
    for (;;) {
      int n = poll(watched, other >= 0 ? 3 : 2, -1);
      if (n < 0 && errno == EINTR) continue;
      // Tests for any event on the stop pipe, errors included; a hang-up on the input instead
      // returns true, and the read that follows finds the end.
      if (n < 0 || watched[0].revents != 0) return false;
      if (ready) *ready = watched[2].revents != 0 ? other : fd;
      return true;
    }
  }

  void serveClient(FileDescriptor client) {
    LineSplitter lines;
    auto reply = [&](const std::string& text) { writeAll(client.get(), text + "\n"); };
    char buffer[512];
    for (;;) {
      int ready = -1;
      // The listening socket is watched along with the client, so a second peer hears at once that
      // the channel is busy instead of waiting in the queue.
      if (!waitReadable(client.get(), &ready, source.get())) return;
      if (ready == source.get()) {
        FileDescriptor another(accept4(source.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (another.valid() && peerIsSameUser(another.get())) writeAll(another.get(), "error busy\n");
        // The client's own bytes, if any, are still unread and are found by the next wait.
        continue;
      }
      ssize_t n = ::recv(client.get(), buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      // The end of input and a failed read both finish the last line. A peer that closed only its
      // sending side can still receive that reply.
      if (n <= 0) {
        lines.finish(handler, reply);
        return;
      }
      lines.feed(buffer, static_cast<std::size_t>(n), handler, reply);
    }
  }

  void runSocket() {
    while (!stopping.load()) {
      if (!waitReadable(source.get())) return;
      FileDescriptor client(accept4(source.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!client.valid()) continue;
      if (!peerIsSameUser(client.get())) continue;  // closed unanswered
      serveClient(std::move(client));
    }
  }

  void runFile() {
    // A blocking open of a FIFO waits for its writer where no stop can reach
    // it. Opened without waiting, the FIFO's first writer is waited for in
    // the poll below, next to the stop; the reads themselves block again.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
      // An open that fails while the channel is being stopped is not reported.
      if (!stopping.load()) writeStandardError("torv input: error " + failure("cannot open " + path) + "\n");
      return;
    }
    int flags = ::fcntl(file.get(), F_GETFL);
    // Only the open had to be non-blocking; the other status flags are kept.
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
      writeStandardError("torv input: error " + failure("cannot read " + path) + "\n");
      return;
    }
    LineSplitter lines;
    auto reply = [](const std::string& text) { writeStandardError("torv input: " + text + "\n"); };
    char buffer[512];
    for (;;) {
      if (!waitReadable(file.get())) return;
      ssize_t n = ::read(file.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        lines.finish(handler, reply);
        return;
      }
      lines.feed(buffer, static_cast<std::size_t>(n), handler, reply);
    }
  }
};

LineChannel::LineChannel(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<LineChannel> LineChannel::open(const std::string& setting, std::string& error) {
  auto state = std::make_unique<State>();
  if (setting.rfind("unix:", 0) == 0) {
    state->socketMode = true;
    // Both prefixes are five characters long: "unix:/tmp/in" leaves "/tmp/in".
    state->path = setting.substr(5);
  } else if (setting.rfind("file:", 0) == 0) {
    state->path = setting.substr(5);
  } else {
    error = "the input channel is \"unix:<path>\" or \"file:<path>\", not \"" + setting + "\"";
    return nullptr;
  }
  if (state->path.empty()) {
    error = "the input channel names no path";
    return nullptr;
  }
  struct stat info {};
  if (state->socketMode) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for a terminating zero, which the memcpy below does not copy; it
    // comes from the zeroed address.
    if (state->path.size() >= sizeof address.sun_path) {
      error = "the input socket's path is too long: " + state->path;
      return nullptr;
    }
    // lstat does not follow links, so even a symbolic link to nothing counts as an existing file.
    if (::lstat(state->path.c_str(), &info) == 0) {
      error = "a file already exists at the input socket's path " + state->path;
      return nullptr;
    }
    std::memcpy(address.sun_path, state->path.c_str(), state->path.size());
    state->source = FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!state->source.valid()) {
      error = failure("cannot create the input socket");
      return nullptr;
    }
    if (bind(state->source.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      error = failure("cannot create the input socket " + state->path);
      return nullptr;
    }
    // No peer can connect before listen, so the mode is in place before the first one.
    if (::chmod(state->path.c_str(), 0600) != 0 || ::lstat(state->path.c_str(), &info) != 0 ||
        listen(state->source.get(), 4) != 0) {
      // The message is built before unlink, which could overwrite errno.
      error = failure("cannot set up the input socket " + state->path);
      ::unlink(state->path.c_str());
      return nullptr;
    }
    state->socketInode = info.st_ino;
  } else if (::stat(state->path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
    error = "the input file " + state->path + " is neither a file nor a FIFO";
    return nullptr;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error = failure("cannot create the input channel's pipe");
    // From bind on, each failure must remove the socket file itself, since no LineChannel exists
    // yet whose destructor would do it.
    if (state->socketMode) ::unlink(state->path.c_str());
    return nullptr;
  }
  state->stopRead = FileDescriptor(ends[0]);
  state->stopWrite = FileDescriptor(ends[1]);
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<LineChannel>(new LineChannel(std::move(state)));
}

void LineChannel::start(Handler handler) {
  if (state_->thread) return;
  // Set before the thread exists, so the thread reads it without a lock. A second start returns
  // above and leaves the first handler in place.
  state_->handler = std::move(handler);
  State* s = state_.get();
  state_->thread.emplace(kReaderStack, [s] { s->socketMode ? s->runSocket() : s->runFile(); });
}

LineChannel::~LineChannel() {
  state_->stopping.store(true);
  const char stop = 1;
  // Nobody reads this byte, so the pipe stays readable and every later waitReadable returns false
  // as well.
  if (::write(state_->stopWrite.get(), &stop, 1) != 1) writeStandardError("torv: cannot stop the input channel\n");
  // The thread has to go before the members of state_, which it uses.
  state_->thread.reset();
  struct stat info {};
  // Only the socket this channel made is removed, not a file put there since.
  if (state_->socketMode && ::lstat(state_->path.c_str(), &info) == 0 && info.st_ino == state_->socketInode &&
      S_ISSOCK(info.st_mode)) {
    ::unlink(state_->path.c_str());
  }
}

}  // namespace torv::platform
