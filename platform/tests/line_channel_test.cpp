// The input channel's transports: the socket's mode, its refusal of an
// existing file, one reply per line, over-long lines, a second client, the
// socket file removed at the end; a file read to its end; a program started
// with one argument.
#include "platform/line_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/program_start.h"
#include "tests/support/other_user.h"

namespace {

using torv::platform::LineChannel;
using namespace std::chrono_literals;

// The process id keeps test runs that overlap in time from sharing a path.
std::string temporaryPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/torv-channel-" + std::to_string(getpid()) + "-" + name;
}

int connectTo(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // At most size - 1 bytes are copied into the zeroed struct, so the path always ends in a zero
  // byte.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads one byte at a time so that nothing after the line feed is taken from the next reply. At
// end of stream it returns what it has, so an empty result can mean that the peer closed without
// answering.
std::string readLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

// A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
void writeText(int fd, const std::string& text) {
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(LineChannel, SocketAnswersEachLineAndIsPrivate) {
  std::string path = temporaryPath("socket");
  std::string error;
  std::unique_ptr<LineChannel> channel = LineChannel::open("unix:" + path, error);
  ASSERT_TRUE(channel) << error;
  struct stat info {};
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_FALSE(LineChannel::open("unix:" + path, error)) << "an existing file stops the start";
  EXPECT_NE(error.find("exists"), std::string::npos) << error;

  channel->start([](const std::string& line) { return "ok [" + line + "]"; });
  int client = connectTo(path);
  ASSERT_GE(client, 0);
  // Two lines in one write check that input is split at line feeds and not by read, and that the
  // carriage return is dropped.
  writeText(client, "first\nsecond\r\n");
  EXPECT_EQ(readLine(client), "ok [first]");
  EXPECT_EQ(readLine(client), "ok [second]");
  // A line of exactly kLongestLine is answered and one byte more is refused. "after" then shows
  // that the rest of the long line is skipped and the connection lives on.
  std::string limit(LineChannel::kLongestLine, 'x');
  writeText(client, limit + "\n" + limit + "y\nafter\n");
  EXPECT_EQ(readLine(client), "ok [" + limit + "]");
  EXPECT_EQ(readLine(client), "error line too long");
  EXPECT_EQ(readLine(client), "ok [after]");

  int second = connectTo(path);
  ASSERT_GE(second, 0);
  EXPECT_EQ(readLine(second), "error busy") << "one client at a time";
  close(second);
  writeText(client, "still\n");
  EXPECT_EQ(readLine(client), "ok [still]");
  close(client);
  // The next client is served once the channel has seen the first go.
  std::string reply = "error busy";
  // The channel notices the first client's close at some later moment, so a busy reply is retried,
  // for about 2 seconds at most.
  for (int i = 0; i < 200 && reply == "error busy"; i++) {
    std::this_thread::sleep_for(10ms);
    int third = connectTo(path);
    writeText(third, "third");
    // Ending the sending side marks the end of input, which has to complete the unfinished line;
    // the reply still comes back on the same socket.
    shutdown(third, SHUT_WR);
    reply = readLine(third);
    close(third);
  }
  EXPECT_EQ(reply, "ok [third]") << "a last line without a line feed";

  channel.reset();
  EXPECT_NE(lstat(path.c_str(), &info), 0) << "the socket file is removed";
}

// A peer of another user is refused even where the socket's mode would let
// it connect: it gets no reply, and this user's client is served next.
TEST(LineChannel, SocketRefusesAPeerOfAnotherUser) {
  std::string path = temporaryPath("others");
  std::string error;
  std::unique_ptr<LineChannel> channel = LineChannel::open("unix:" + path, error);
  ASSERT_TRUE(channel) << error;
  std::atomic<int> lines{0};
  channel->start([&lines](const std::string&) {
    lines++;
    return std::string("ok");
  });
  // 0: refused (cannot connect, or closed unanswered); 1: answered.
  int mode = torv::testing::runAsOtherUser([&path] {
    int fd = connectTo(path);
    if (fd < 0) return 0;
    if (send(fd, "screen\n", 7, MSG_NOSIGNAL) != 7) return 0;  // closed: refused
    return readLine(fd).empty() ? 0 : 1;
  });
  if (mode == torv::testing::kNoOtherUser) GTEST_SKIP() << "only root can become another user";
  EXPECT_EQ(mode, 0) << "the file's mode keeps another user out";
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);  // past the mode: the peer check alone
  int credentials = torv::testing::runAsOtherUser([&path] {
    int fd = connectTo(path);
    // Here a failed connect is 2 and not 0. With the mode opened up the connection has to succeed,
    // so a 0 can come only from the peer check and not from the file's permissions.
    if (fd < 0) return 2;
    if (send(fd, "screen\n", 7, MSG_NOSIGNAL) != 7) return 0;  // closed: refused
    return readLine(fd).empty() ? 0 : 1;
  });
  EXPECT_EQ(credentials, 0) << "a peer of another user is refused";
  EXPECT_EQ(lines.load(), 0);
  std::string reply;
  // Retried because the channel may still be busy with the refused peer.
  for (int i = 0; i < 200 && reply != "ok"; i++) {
    int client = connectTo(path);
    writeText(client, "mine\n");
    reply = readLine(client);
    close(client);
    if (reply != "ok") std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(reply, "ok") << "this user's client is served";
  // Exactly one line: neither the other user's "screen" nor an attempt that got a different reply
  // may have reached the handler.
  EXPECT_EQ(lines.load(), 1);
}

// The handler must get the comment line unchanged, and also the last line, which has no line feed.
TEST(LineChannel, FileIsReadToItsEnd) {
  std::string path = temporaryPath("script");
  {
    std::ofstream script(path);
    script << "a\n# note\nb";
  }
  // The handler runs on the channel's side while this thread polls the same vector, so both take
  // the lock.
  std::mutex mutex;
  std::vector<std::string> lines;
  std::string error;
  std::unique_ptr<LineChannel> channel = LineChannel::open("file:" + path, error);
  ASSERT_TRUE(channel) << error;
  channel->start([&](const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
    return std::string("ok");
  });
  // Waits up to about 2.5 seconds and stops early once the three lines are in; a shortfall shows
  // up in the final comparison.
  for (int i = 0; i < 500; i++) {
    {
      std::lock_guard lock(mutex);
      if (lines.size() == 3) break;
    }
    std::this_thread::sleep_for(5ms);
  }
  // The channel is closed before lines is read without the lock below.
  channel.reset();
  std::remove(path.c_str());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "# note", "b"}));
}

TEST(LineChannel, BadSettingsAreRefusedWithAReason) {
  std::string error;
  // An unknown scheme, two empty paths, a missing file and a socket in a missing directory. The
  // error is cleared on each round so that an old reason cannot pass for a new one.
  for (const char* setting : {"tcp:1234", "unix:", "file:", "file:/nonexistent/script", "unix:/nonexistent/dir/s"}) {
    error.clear();
    EXPECT_FALSE(LineChannel::open(setting, error)) << setting;
    EXPECT_FALSE(error.empty()) << setting;
  }
  // A FIFO no writer ever opened: the close ends its reader, whether the
  // reader is already waiting or has not yet reached the FIFO.
  std::string fifo = temporaryPath("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The 20 ms pause gives the reader time to block on opening the FIFO; the short ones make the
  // close race with its start. A close that fails to wake the reader would leave the test hanging.
  for (auto pause : {20ms, 0ms, 0ms, 0ms, 1ms, 0ms}) {
    std::unique_ptr<LineChannel> channel = LineChannel::open("file:" + fifo, error);
    ASSERT_TRUE(channel) << error;
    channel->start([](const std::string&) { return std::string("ok"); });
    std::this_thread::sleep_for(pause);
    channel.reset();
  }
  std::remove(fifo.c_str());
}

// The script records its argument count and first argument. The text holds a space, quotes, a
// semicolon and a command substitution, which a shell would split or run; "1|" followed by the
// same text shows that it arrived whole.
TEST(ProgramStart, OneArgumentWhateverItHoldsAndFailuresReported) {
  std::string out = temporaryPath("argument");
  std::string script = temporaryPath("record.sh");
  {
    std::ofstream s(script);
    s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > " << out << "\n";
  }
  chmod(script.c_str(), 0700);
  std::string error;
  const std::string argument = "http://h/a b\"c;$(touch x) 'd'";
  ASSERT_TRUE(torv::platform::startProgram(script, argument, error)) << error;
  std::string got;
  // The program may still be running after startProgram returns, so its output file is polled for
  // up to about 5 seconds.
  for (int i = 0; i < 500 && got.empty(); i++) {
    std::this_thread::sleep_for(10ms);
    std::ifstream in(out);
    std::getline(in, got);
  }
  EXPECT_EQ(got, "1|" + argument);
  EXPECT_FALSE(torv::platform::startProgram("/nonexistent/browser", "x", error));
  EXPECT_FALSE(error.empty());
  std::remove(out.c_str());
  std::remove(script.c_str());
}

}  // namespace
