// One instance per device root: a later instance hands its request over.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/single_instance.h"
#include "tests/support/other_user.h"
#include "tests/support/scratch_dir.h"

namespace {

using torv::platform::SingleInstance;

// Each test claims the name of a scratch device root and then approaches it as a later instance or
// over a bare socket. This class collects what the first instance's receiver is given, under a
// mutex because the call may come from another thread. Since forward returns only after the
// request was taken, a test can read the list right after it. The bare-socket tests build the
// request by hand: an eight-byte header, then the text with its terminating zero, answered by one
// byte if it is accepted.
class Received {
 public:
  // The function keeps a bare pointer to this object, so the object must outlive the instance. The
  // tests declare it before the claim, which is therefore destroyed first.
  SingleInstance::Receiver receiver() {
    return [this](std::optional<std::string> url) {
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(url));
    };
  }
  // Returns a copy, so the caller can compare it after the lock is released.
  std::vector<std::optional<std::string>> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::optional<std::string>> requests_;
};

// The name depends on the folder: two scratch folders give two names, so tests with their own
// folders do not meet.
std::string nameOf(const torv::testing::ScratchDir& dir) {
  std::string error;
  return SingleInstance::nameFor(*torv::platform::DeviceRoot::at(dir.path().string(), error));
}

TEST(SingleInstance, LaterInstanceHandsItsRequestToTheFirst) {
  torv::testing::ScratchDir dir;
  const std::string name = nameOf(dir);
  Received received;
  auto first = SingleInstance::claim(name, received.receiver());
  ASSERT_EQ(SingleInstance::Claim::First, first.claim) << first.error;

  // The receiver can be empty here, because this claim is refused and so receives nothing.
  auto second = SingleInstance::claim(name, {});
  EXPECT_EQ(SingleInstance::Claim::AnotherRuns, second.claim);
  EXPECT_FALSE(second.held);
  std::string error;
  ASSERT_TRUE(SingleInstance::forward(name, std::string("http://example.test/app.jad"), error)) << error;
  ASSERT_TRUE(SingleInstance::forward(name, std::nullopt, error)) << error;
  // forward() returns once the first instance has taken the request.
  auto requests = received.requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ("http://example.test/app.jad", requests[0]);
  // A request without a URL is still a request and arrives as an empty optional, not as an empty
  // string.
  EXPECT_EQ(std::nullopt, requests[1]);
}

// Both ends refuse a peer of another user: the instance drops its request
// unanswered, and its forward() will not hand a request to this user's
// instance. This user's requests are still served afterwards.
TEST(SingleInstance, PeersOfAnotherUserAreRefused) {
  torv::testing::ScratchDir dir;
  const std::string name = nameOf(dir);
  Received received;
  auto first = SingleInstance::claim(name, received.receiver());
  ASSERT_EQ(SingleInstance::Claim::First, first.claim) << first.error;
  // 0: refused unanswered; 1: answered; 2: could not connect; 3: forwarded.
  int raw = torv::testing::runAsOtherUser([&name] {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The first byte of sun_path stays zero, which on Linux puts the name in the abstract
    // namespace, where no file is made.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // An abstract name is as long as the length says. Passing the size of the whole structure
    // would add the zeros behind the name and reach a different socket.
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) return 2;
    const char url[] = "http://x/a.jad";
    // Bytes 4 to 7 hold the length of the text, lowest byte first, with the terminating zero
    // counted: 15 for this URL.
    unsigned char header[8] = {0x02, 0x80, 0, 0, sizeof url, 0, 0, 0};
    // A refused peer may find the socket closed already: no SIGPIPE then.
    if (send(fd, header, sizeof header, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof header) ||
        send(fd, url, sizeof url, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof url)) {
      return 0;
    }
    char taken = 0;
    // One byte read is the answer; an end of file or an error means that the peer was dropped.
    return read(fd, &taken, 1) == 1 ? 1 : 0;
  });
  if (raw == torv::testing::kNoOtherUser) GTEST_SKIP() << "only root can become another user";
  EXPECT_EQ(raw, 0) << "the instance answers no peer of another user";
  int forwarded = torv::testing::runAsOtherUser([&name] {
    std::string error;
    return SingleInstance::forward(name, std::string("http://x/b.jad"), error, 0) ? 3 : 0;
  });
  EXPECT_EQ(forwarded, 0) << "a later instance refuses a first instance of another user";
  EXPECT_TRUE(received.requests().empty());
  std::string error;
  ASSERT_TRUE(SingleInstance::forward(name, std::string("http://x/c.jad"), error)) << error;
  // Exactly one entry: neither of the other user's two requests reached the receiver.
  EXPECT_EQ(received.requests(), (std::vector<std::optional<std::string>>{"http://x/c.jad"}));
}

TEST(SingleInstance, NameIsFreeAgainWhenTheFirstEnds) {
  torv::testing::ScratchDir dir, other;
  const std::string name = nameOf(dir);
  EXPECT_NE(name, nameOf(other));
  {
    // The claim lives only in this block; its destruction must release the name for the next
    // claim.
    auto first = SingleInstance::claim(name, {});
    ASSERT_EQ(SingleInstance::Claim::First, first.claim);
  }
  auto again = SingleInstance::claim(name, {});
  EXPECT_EQ(SingleInstance::Claim::First, again.claim);
}

TEST(SingleInstance, ForwardingWithoutAnInstanceFails) {
  torv::testing::ScratchDir dir;
  std::string error;
  EXPECT_FALSE(SingleInstance::forward(nameOf(dir), std::string("http://x/"), error, 0));
  EXPECT_NE(std::string::npos, error.find("cannot reach"));
}

// A peer that sends a malformed request is dropped; the next one is served.
TEST(SingleInstance, MalformedRequestIsDropped) {
  torv::testing::ScratchDir dir;
  const std::string name = nameOf(dir);
  Received received;
  auto first = SingleInstance::claim(name, received.receiver());
  ASSERT_EQ(SingleInstance::Claim::First, first.claim);

  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  ASSERT_EQ(0, connect(fd, reinterpret_cast<sockaddr*>(&address),
                       static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())));
  // The length of 3 matches the bytes sent, so the request is complete and only the missing zero
  // makes it malformed.
  const unsigned char bad[] = {0x02, 0x80, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};  // no terminating zero
  ASSERT_EQ(static_cast<ssize_t>(sizeof bad), write(fd, bad, sizeof bad));
  // Ends only the sending side, so the peer sees the end of the input while an answer could still
  // be read here.
  shutdown(fd, SHUT_WR);
  char answer;
  EXPECT_EQ(0, read(fd, &answer, 1));  // closed without taking it
  close(fd);

  std::string error;
  ASSERT_TRUE(SingleInstance::forward(name, std::string("file:///ok.jad"), error)) << error;
  auto requests = received.requests();
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ("file:///ok.jad", requests[0]);
}

}  // namespace
