/*
 * Turns one line of the input channel into window messages, platform calls or waits, and returns
 * the one-line reply. The line is checked as text first; commands that take the raw rest of the
 * line are served next, and the others work on strictly split fields. Commands that need the main
 * window are turned away together before their own branches. Posting a message does not wait for
 * its effect, so a script follows it with sync, which waits for the UI thread and then for the VM.
 * The waits in sync and sleep watch the cancel event, so that closing the channel ends them.
 */
#include "port/input_commands.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/screenshot.h"
#include "platform/window.h"
#include "port/display.h"
#include "port/file_names.h"
#include "port/form_window.h"
#include "port/main_window.h"
#include "port/os_services.h"

namespace torv::port {

namespace msg = platform::message;
namespace vk = platform::key;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kDefaultSyncMillis = 10000;
constexpr std::int64_t kLongestWaitMillis = 86400000;

const std::string kMalformed = "error malformed line: one command, its fields one space apart";

// Accepts a whole number within low to high, both included: "0x1F" gives 31 and "010" gives 10, as
// there is no octal. The limit of 12 characters keeps the value well inside long long, so strtoll
// cannot overflow.
std::optional<std::int64_t> numberOf(const std::string& text, std::int64_t low, std::int64_t high) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* start = text.c_str() + (hex ? 2 : 0);
  // strtoll would itself accept a sign or leading space, so they are refused here.
  if (*start == '\0' || *start == '-' || *start == '+' || *start == ' ') return std::nullopt;
  char* end = nullptr;
  long long value = std::strtoll(start, &end, hex ? 16 : 10);
  // Text left over after the digits, as in "12a", makes the whole field invalid.
  if (*end != '\0' || value < low || value > high) return std::nullopt;
  return value;
}

// Fields one space apart; nothing when there are spaces at an end or two together.
std::optional<std::vector<std::string>> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t space = line.find(' ', start);
    std::string field = line.substr(start, space == std::string::npos ? std::string::npos : space - start);
    // An empty field means a space at an end, two together or an empty line: "key  down" fails at
    // its second field.
    if (field.empty()) return std::nullopt;
    fields.push_back(field);
    if (space == std::string::npos) return fields;
    start = space + 1;
  }
}

std::optional<std::uint32_t> virtualKeyOf(const std::string& name) {
  static const std::pair<const char*, std::uint32_t> kNames[] = {
      {"UP", vk::kUp},       {"DOWN", vk::kDown},     {"LEFT", vk::kLeft},
      {"RIGHT", vk::kRight}, {"RETURN", vk::kReturn}, {"ACTION", vk::kAction},
      {"BACK", vk::kBack},   {"ESCAPE", vk::kEscape}, {"SHIFT", vk::kShift}};
  for (const auto& [text, key] : kNames) {
    if (name == text) return key;
  }
  if (name.size() == 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    // "F3" gives kF1 + 2, which relies on the nine key codes being consecutive.
    return vk::kF1 + static_cast<std::uint32_t>(name[1] - '1');
  }
  // A single digit names the key of that character, so "5" gives 0x35. The virtual key with the
  // number 5 has to be written "05" or "0x5".
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return static_cast<std::uint32_t>(name[0]);
  std::optional<std::int64_t> number = numberOf(name, 0, 0xFFFF);
  if (!number) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

// A caption or text of a box in quotes.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // The backslash is escaped as well as the quote, so a reader can tell an escaped quote from
    // the closing one: a"b becomes "a\"b".
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

bool hasControl(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

std::string screenshot(const std::string& path) {
  platform::Window main = uiState().mainWindow;
  // The task below fills this local frame by reference, so it has to go through sendTask and be
  // finished before this function goes on; a task that is merely posted could outlive the frame.
  platform::Frame frame;
  ScreenState screen = currentScreen();
  frame.width = screen.width;
  frame.height = screen.height;
  // The UI thread composes the screen between its messages.
  if (main == 0 || !platform::sendTask(main, [&frame] { platform::composeScreen(frame); })) {
    return "error the UI thread has ended";
  }
  std::string error;
  if (!platform::writeScreenshot(path, frame, error)) return "error " + error;
  return "ok " + std::to_string(frame.width) + " " + std::to_string(frame.height);
}

std::string dialog() {
  std::optional<platform::OpenBox> box = platform::openBox();
  if (!box) return "ok none";
  return std::string("ok ") + (box->style == platform::BoxStyle::YesNo ? "yesno " : "ok ") + quoted(box->caption) +
         " " + quoted(box->text);
}

std::string answer(const std::string& word) {
  platform::BoxAnswer a;
  if (word == "yes") {
    a = platform::BoxAnswer::Yes;
  } else if (word == "no") {
    a = platform::BoxAnswer::No;
  } else if (word == "ok") {
    a = platform::BoxAnswer::Ok;
  } else {
    return "error answer yes, no or ok";
  }
  // Read before answering, because a refused answer needs the box's style to say which words it
  // takes.
  std::optional<platform::OpenBox> box = platform::openBox();
  if (!box) return "error no box is open";
  if (platform::answerBox(a)) return "ok";
  return box->style == platform::BoxStyle::Ok ? "error the open box takes ok" : "error the open box takes yes or no";
}

std::string rotate(platform::Window main, std::int32_t degrees) {
  // The orientation changes first, so that currentScreen below reports the turned size that both
  // windows are fitted to.
  platform::setDisplayOrientation(degrees);
  ScreenState screen = currentScreen();
  // The shell fits the top-level windows to the turned screen.
  platform::moveWindow(main, {0, 0, screen.width, screen.height});
  if (platform::Window form = formWindow()) platform::moveWindow(form, {0, 0, screen.width, screen.height});
  platform::postMessage(main, msg::kSize);
  return "ok";
}

std::string card(platform::Window main, const std::string& rest) {
  std::size_t space = rest.find(' ');
  // Without a space, substr takes the whole rest as the action, and the path below is empty and
  // refused.
  std::string action = rest.substr(0, space);
  if (action != "add" && action != "remove") return "error card add or card remove";
  // Everything after the first space belongs to the path, so "card add /My Card" names "/My Card".
  std::string path = space == std::string::npos ? "" : rest.substr(space + 1);
  if (path.empty() || hasControl(path)) return "error card needs a device path";
  std::optional<std::u16string> wide = utf16Of(path);
  if (!wide) return "error not UTF-8";
  // The notice travels as a plain number in the message. Once posted it is the receiver's; if
  // posting fails it still belongs to this function and is freed here.
  std::intptr_t notice = platform::newShellNotice({action == "add" ? 0x100u : 0x80u, *wide});
  if (!platform::postMessage(main, msg::kStorageCard, 0, notice)) {
    platform::freeShellNotice(notice);
    return "error no main window";
  }
  return "ok";
}

}  // namespace

std::string InputCommands::execute(const std::string& line) {
  // Invalid UTF-8 and control characters, tabs and line ends among them, are refused before any
  // command sees the line.
  if (!utf16Of(line) || hasControl(line)) return "error not a line of UTF-8 text";
  if (!line.empty() && line[0] == '#') return "ok";
  std::size_t space = line.find(' ');
  std::string command = line.substr(0, space);
  std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  // A failed split is not reported yet, because text, screenshot and card take the rest of the
  // line as it is and may hold several spaces in a row.
  std::optional<std::vector<std::string>> parsed = fieldsOf(line);
  platform::Window main = uiState().mainWindow;

  if (command == "text") {
    std::optional<std::u16string> units = utf16Of(rest);
    if (rest.empty() || !units) return "error text needs characters";
    platform::Window focus = platform::focusWindow();
    if (focus == 0) return "error no focus window";
    // A character outside the basic plane is posted as its two surrogates: U+1F600 goes out as
    // 0xD83D and then 0xDE00.
    for (char16_t unit : *units) platform::postMessage(focus, msg::kChar, unit);
    return "ok";
  }
  if (command == "screenshot") {
    if (rest.empty()) return "error screenshot needs a host path";
    return screenshot(rest);
  }
  if (command == "card") return main == 0 ? "error no main window" : card(main, rest);
  if (!parsed) return kMalformed;
  const std::vector<std::string>& f = *parsed;
  std::size_t n = f.size();
  // Commands that do without a main window, such as screen, panel and sleep, pass this test. A new
  // command that uses main has to be added here.
  if (main == 0 && (command == "key" || command == "char" || command == "pen" || command == "activate" ||
                    command == "deactivate" || command == "rotate" || command == "help" || command == "quit")) {
    return "error no main window";
  }

  if (command == "key") {
    if (n != 3 || (f[1] != "down" && f[1] != "up" && f[1] != "press")) return "error key down|up|press <vk>";
    std::optional<std::uint32_t> key = virtualKeyOf(f[2]);
    if (!key) return "error unknown key " + f[2];
    platform::Window focus = platform::focusWindow();
    if (focus == 0) return "error no focus window";
    // "press" passes both tests, so it posts the key down and then the key up.
    if (f[1] != "up") platform::postMessage(focus, msg::kKeyDown, *key);
    if (f[1] != "down") platform::postMessage(focus, msg::kKeyUp, *key);
    return "ok";
  }
  if (command == "char") {
    std::optional<std::int64_t> unit = n == 2 ? numberOf(f[1], 0, 0xFFFF) : std::nullopt;
    if (!unit) return "error char <n> of 0 to 0xFFFF";
    platform::Window focus = platform::focusWindow();
    if (focus == 0) return "error no focus window";
    platform::postMessage(focus, msg::kChar, static_cast<std::uintptr_t>(*unit));
    return "ok";
  }
  if (command == "pen") {
    static const std::pair<const char*, std::uint32_t> kActions[] = {
        {"down", msg::kPenDown}, {"move", msg::kPenMove}, {"up", msg::kPenUp}};
    // Stays 0 for a wrong field count or an unknown action. The test of n == 4 also guards f[1]
    // here and f[2] and f[3] below.
    std::uint32_t code = 0;
    for (const auto& [name, c] : kActions) {
      if (n == 4 && f[1] == name) code = c;
    }
    if (code == 0) return "error pen down|move|up <x> <y>";
    ScreenState screen = currentScreen();
    // The last valid coordinate is one less than the size: on a screen 240 wide, x runs from 0 to
    // 239.
    std::optional<std::int64_t> x = numberOf(f[2], 0, screen.width - 1), y = numberOf(f[3], 0, screen.height - 1);
    if (!x || !y) return "error the point is not on the screen";
    if (!platform::postPen(code, static_cast<std::int32_t>(*x), static_cast<std::int32_t>(*y))) {
      return "error no window there";
    }
    return "ok";
  }
  if ((command == "activate" || command == "deactivate") && n == 1) {
    bool on = command == "activate";
    // The active window is set before the notice is posted, so the main window finds the new state
    // when it handles the message.
    platform::setActiveWindow(on ? main : 0);
    platform::postMessage(main, msg::kActivate, on ? 1 : 0);
    return "ok";
  }
  if (command == "rotate") {
    std::optional<std::int64_t> degrees = n == 2 ? numberOf(f[1], 0, 270) : std::nullopt;
    // Within 0 to 270, the multiples of 90 are exactly the four orientations.
    if (!degrees || *degrees % 90 != 0) return "error rotate 0|90|180|270";
    return rotate(main, static_cast<std::int32_t>(*degrees));
  }
  if (command == "panel") {
    if (n != 2 || (f[1] != "show" && f[1] != "hide")) return "error panel show|hide";
    platform::setInputPanelVisible(f[1] == "show");
    return "ok";
  }
  if ((command == "help" || command == "quit") && n == 1) {
    platform::postMessage(main, command == "help" ? msg::kHelp : msg::kClose);
    return "ok";
  }
  if (command == "dialog" && n == 1) return dialog();
  if (command == "answer") return n == 2 ? answer(f[1]) : "error answer yes|no|ok";
  if (command == "screen" && n == 1) {
    ScreenState screen = currentScreen();
    return "ok " + std::to_string(screen.width) + " " + std::to_string(screen.height) + " " +
           std::to_string(screen.rotation);
  }
  if (command == "sync") {
    std::optional<std::int64_t> millis = n == 1   ? kDefaultSyncMillis
                                         : n == 2 ? numberOf(f[1], 1, kLongestWaitMillis)
                                                  : std::nullopt;
    if (!millis) return "error sync [ms]";
    // One deadline covers both waits: if the UI thread takes 400 ms of "sync 1000", the VM has 600
    // ms left. The steady clock keeps it unaffected by changes of the system time.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(*millis);
    // First the UI thread takes what was posted to it, then the VM takes the words.
    auto done = std::make_shared<platform::Event>(platform::Event::Reset::Manual);
    // The task holds its own share of the event, because a timeout or cancel may return from here
    // before the task has run. Without a main window, or when posting fails, only the VM is waited
    // for.
    if (main != 0 && platform::postTask(main, [done] { done->set(); })) {
      // Waiting in slices of 20 ms lets the loop look at the deadline and the cancel event in
      // between.
      while (!done->wait(20)) {
        if (Clock::now() >= deadline) return "error timeout";
        // pause(0) does not wait; it only tells whether the channel has been cancelled.
        if (!pause(0)) return "error cancelled";
      }
    }
    // Each slice lasts at most 50 ms and never passes the deadline, so a cancel is noticed soon
    // even while the VM stays busy.
    while (!waitUntilSettled(std::min(deadline, Clock::now() + std::chrono::milliseconds(50)))) {
      if (Clock::now() >= deadline) return "error timeout";
      if (!pause(0)) return "error cancelled";
    }
    return "ok";
  }
  if (command == "sleep") {
    std::optional<std::int64_t> millis = n == 2 ? numberOf(f[1], 0, kLongestWaitMillis) : std::nullopt;
    if (!millis) return "error sleep <ms>";
    // The pause is a wait on the cancel event, so cancelling ends a long sleep at once.
    return pause(*millis) ? "ok" : "error cancelled";
  }
  static const char* kKnown[] = {"key",  "char", "pen",    "activate", "deactivate", "rotate", "panel",
                                 "help", "quit", "dialog", "answer",   "screen",     "sync",   "sleep"};
  // Reached by a known command whose branch asked for another field count, such as "help me".
  // text, screenshot and card are not listed, as they have returned above.
  for (const char* known : kKnown) {
    if (command == known) return "error " + command + " takes other fields";
  }
  return "error unknown command " + command;
}

}  // namespace torv::port
