// Lines of text from outside the device, each answered by one reply: a Unix
// socket ("unix:<host path>": a new socket file of mode 0600, which must not
// exist yet; peers of another user are refused; one client at a time, a
// second is told "error busy"; the file is removed when the channel closes)
// or a file or FIFO ("file:<host path>") read to its end, with the replies
// on standard error after "torv input: ".
//
// A line holds at most kLongestLine bytes before its line feed (a carriage
// return before it is dropped); a longer one is answered "error line too
// long" and skipped whole.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace torv::platform {

class LineChannel {
 public:
  static constexpr std::size_t kLongestLine = 1024;
  // The reply to one line, without its line feed.
  using Handler = std::function<std::string(const std::string& line)>;

  // Null with the reason when the setting is malformed or the channel
  // cannot be opened.
  static std::unique_ptr<LineChannel> open(const std::string& setting, std::string& error);
  ~LineChannel();  // stops the reading thread and removes the socket file
  LineChannel(const LineChannel&) = delete;
  LineChannel& operator=(const LineChannel&) = delete;

  // Starts a thread that hands every line to handler (once).
  void start(Handler handler);

  struct State;

 private:
  explicit LineChannel(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace torv::platform
