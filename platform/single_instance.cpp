/*
 * Lets one process hold a name as an abstract Unix socket and take requests from later processes
 * that find the name in use. claim() binds the socket and starts a thread that serves one
 * connection at a time; forward() is the other end, which connects, sends and waits for the
 * answering byte. The listener, its sockets and its thread live in one heap object owned by
 * SingleInstance. The destructor wakes the thread through a pipe, because the thread otherwise
 * waits in poll without a time limit.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/file_descriptor.h"
#include "platform/thread.h"

namespace torv::platform {

namespace {

constexpr std::uint32_t kLongestUrlMessage = 65536;
constexpr int kPeerTimeoutSeconds = 5;
// The receiver runs on this stack too, so it has to stay modest in its use; URL data is kept in a
// std::string and not in a local array.
constexpr std::size_t kListenerStack = 64 * 1024;

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Every byte within the returned length belongs to an abstract name, so the length must stop right
// after the text: a 5-byte name gives 2 + 1 + 5 = 8. Passing the whole struct's size would name a
// different socket. Both claim() and forward() build the address here and so agree.
socklen_t addressOf(const std::string& name, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // Abstract name: a leading zero byte, no file, gone with its process.
  std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

bool peerIsSameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// The limit applies to each blocking call and not to the whole exchange. It keeps a silent peer
// from holding up the listener thread for good.
void setTimeouts(int fd) {
  timeval limit{kPeerTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool sendAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // Without MSG_NOSIGNAL, a peer that has closed would raise SIGPIPE, which by default ends the
    // process.
    ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads exactly size bytes: 1 done, 0 the peer closed before the first byte,
// -1 failure or a short message.
int receiveAll(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  for (std::size_t got = 0; got < size;) {
    ssize_t n = ::recv(fd, p + got, size - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 && got == 0) return 0;
    if (n <= 0) return -1;
    got += static_cast<std::size_t>(n);
  }
  return 1;
}

std::uint32_t littleEndian(const unsigned char* b) {
  // The top byte is cast before the shift because shifting a promoted int by 24 could reach its
  // sign bit.
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void putLittleEndian(unsigned char* b, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

// One request of a later instance: nothing (come to the front) or a URL.
// False when the request is malformed; it is then dropped whole.
bool readRequest(int fd, std::optional<std::string>& url) {
  unsigned char header[8];
  int got = receiveAll(fd, header, sizeof header);
  // A peer that closes without sending is a valid request with no URL, so url stays unset and the
  // result is true. A partial header is a failure.
  if (got <= 0) return got == 0;
  std::uint32_t size = littleEndian(header + 4);
  if (littleEndian(header) != kInstallUrlMessage || size == 0 || size > kLongestUrlMessage) return false;
  std::string data(size, '\0');
  if (receiveAll(fd, data.data(), size) != 1) return false;
  // The only zero byte must be the last one. For "abc" the size is 4 and the first zero is at
  // index 3; a zero any earlier would hide the rest of the text from C string users.
  if (data.back() != '\0' || data.find('\0') != size - 1) return false;
  data.pop_back();
  url = std::move(data);
  return true;
}

}  // namespace

struct SingleInstance::Listener {
  FileDescriptor socket;
  FileDescriptor wakeRead, wakeWrite;
  Receiver receiver;
  std::optional<Thread> thread;

  void run() {
    pollfd watched[2] = {{socket.get(), POLLIN, 0}, {wakeRead.get(), POLLIN, 0}};
    for (;;) {
      if (poll(watched, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // The stop pipe is looked at before the socket, so a pending connection does not delay the
      // shutdown.
      if (watched[1].revents != 0) return;
      FileDescriptor peer(accept4(socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!peer.valid() || !peerIsSameUser(peer.get())) continue;
      setTimeouts(peer.get());
      std::optional<std::string> url;
      if (!readRequest(peer.get(), url)) continue;
      // The answer is sent after the receiver returns, so a slow receiver can outlast the sender's
      // timeout and make forward() report failure although the request was handled.
      receiver(std::move(url));
      const unsigned char taken = 1;
      sendAll(peer.get(), &taken, 1);
    }
  }
};

SingleInstance::SingleInstance(std::unique_ptr<Listener> listener) : listener_(std::move(listener)) {}

SingleInstance::~SingleInstance() {
  const char stop = 1;
  // The byte makes run() return at its next poll. The thread is then dropped before the listener,
  // whose descriptors and receiver run() uses.
  if (::write(listener_->wakeWrite.get(), &stop, 1) != 1) std::perror("torv: stopping the instance listener");
  listener_->thread.reset();
}

std::string SingleInstance::nameFor(const DeviceRoot& root) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a over the canonical root path
  for (unsigned char c : root.hostPath()) hash = (hash ^ c) * 0x100000001b3u;
  char name[64];
  std::snprintf(name, sizeof name, "torv/%u/%016llx", static_cast<unsigned>(geteuid()),
                static_cast<unsigned long long>(hash));
  return name;
}

SingleInstance::ClaimResult SingleInstance::claim(const std::string& name, Receiver receiver) {
  auto listener = std::make_unique<Listener>();
  listener->socket = FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener->socket.valid()) return {Claim::Failed, nullptr, failure("cannot create the instance socket")};
  sockaddr_un address;
  socklen_t length = addressOf(name, address);
  // The bind itself is the test for another instance: the kernel gives a name to one socket at a
  // time, so two processes starting together cannot both succeed.
  if (bind(listener->socket.get(), reinterpret_cast<sockaddr*>(&address), length) != 0) {
    if (errno == EADDRINUSE) return {Claim::AnotherRuns, nullptr, {}};
    return {Claim::Failed, nullptr, failure("cannot claim the instance name")};
  }
  if (listen(listener->socket.get(), 8) != 0) return {Claim::Failed, nullptr, failure("cannot listen for other instances")};
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {Claim::Failed, nullptr, failure("cannot create the listener's pipe")};
  listener->wakeRead = FileDescriptor(pipeEnds[0]);
  listener->wakeWrite = FileDescriptor(pipeEnds[1]);
  listener->receiver = std::move(receiver);
  // The thread keeps a plain pointer. It stays valid when the unique_ptr is moved below, because
  // the Listener itself does not move.
  Listener* running = listener.get();
  listener->thread.emplace(kListenerStack, [running] { running->run(); });
  return {Claim::First, std::make_unique<SingleInstance>(std::move(listener)), {}};
}

bool SingleInstance::forward(const std::string& name, std::optional<std::string_view> installUrl,
                             std::string& error, int retryMillis) {
  // The terminating zero counts towards the limit, so the longest URL is 65535 bytes.
  if (installUrl && installUrl->size() >= kLongestUrlMessage) {
    error = "the install URL is too long";
    return false;
  }
  sockaddr_un address;
  socklen_t length = addressOf(name, address);
  FileDescriptor peer;
  for (int attempt = 0; attempt < 2 && !peer.valid(); attempt++) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(retryMillis));
    // Each attempt uses a new socket, since one whose connect failed is not reliably reusable.
    FileDescriptor candidate(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (candidate.valid() && connect(candidate.get(), reinterpret_cast<sockaddr*>(&address), length) == 0) {
      peer = std::move(candidate);
    }
  }
  if (!peer.valid()) {
    error = failure("cannot reach the running instance");
    return false;
  }
  if (!peerIsSameUser(peer.get())) {
    error = "the instance name is held by another user's program; nothing was sent to it";
    return false;
  }
  setTimeouts(peer.get());
  if (installUrl) {
    unsigned char header[8];
    auto size = static_cast<std::uint32_t>(installUrl->size() + 1);
    putLittleEndian(header, kInstallUrlMessage);
    putLittleEndian(header + 4, size);
    std::string data(*installUrl);
    if (!sendAll(peer.get(), header, sizeof header) || !sendAll(peer.get(), data.c_str(), size)) {
      error = failure("cannot send to the running instance");
      return false;
    }
  }
  // Closing the sending side lets the listener see the end of the data, which is the whole message
  // when there is no URL; the answer can still be read.
  shutdown(peer.get(), SHUT_WR);
  unsigned char taken = 0;
  if (receiveAll(peer.get(), &taken, 1) != 1 || taken != 1) {
    error = "the running instance did not take the request";
    return false;
  }
  return true;
}

}  // namespace torv::platform
