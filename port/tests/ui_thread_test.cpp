// The UI thread and main window under a main loop over a recording VM,
// driven by the input channel's commands: the event words of keys,
// characters, the pen, rotation, timers and notices; activation and the
// pause; host requests asked first; storage cards; quit, also with a box
// open; replies and errors of the commands; screenshots.
#include "port/ui_thread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/screen.h"
#include "platform/window.h"
#include "port/device_control.h"
#include "port/display.h"
#include "port/form_window.h"
#include "port/heap_chunk.h"
#include "port/input_commands.h"
#include "port/main_window.h"
#include "port/os_services.h"

namespace {

using namespace torv::port;
using namespace std::chrono_literals;
using Words = std::vector<std::int32_t>;

// Runs until the host asks for level 0; records every word and level.
class RecordingVm final : public VirtualMachine {
 public:
  void initRunLevels(std::span<const std::string>, RunLevelHost& host) override { host_ = &host; }
  // Level 0 only sets a flag here; the next step acts on it, so a waiting loop needs a wake before
  // the run can end.
  void requestHostRunLevel(int level) override {
    std::lock_guard lock(mutex_);
    levels_.push_back(level);
    if (level == 0) ending_ = true;
  }
  std::int32_t step(std::int32_t) override {
    steps_++;
    // The flag is copied under the lock and the lock dropped before the host is called: a callback
    // into requestHostRunLevel would otherwise lock the same non-recursive mutex twice.
    bool ending;
    {
      std::lock_guard lock(mutex_);
      ending = ending_;
    }
    if (ending) {
      host_->runLevelReported(false, 3, 0, 0);
      host_->runLevelReported(true, 3, 0, 0);
    }
    // With this answer the loop sleeps until something wakes it, which lets the tests read a grown
    // step count as a wake.
    return kWaitUntilWoken;
  }
  void requestThreadSwitch() override {}
  void postNativeEvent(std::uint32_t, std::int32_t code) override {
    std::lock_guard lock(mutex_);
    words_.push_back(code);
  }
  // Hands over the words since the previous take. The clear is needed because a moved-from vector
  // has no specified content.
  Words takeWords() {
    std::lock_guard lock(mutex_);
    Words w = std::move(words_);
    words_.clear();
    return w;
  }
  std::vector<int> levels() {
    std::lock_guard lock(mutex_);
    return levels_;
  }
  int steps() const { return steps_; }

 private:
  std::mutex mutex_;
  RunLevelHost* host_ = nullptr;
  Words words_;
  std::vector<int> levels_;
  bool ending_ = false;
  // Atomic because the test's thread reads it without the mutex while the VM thread counts.
  std::atomic<int> steps_{0};
};

constexpr std::uint32_t kTestHeap = 0x30000000;

// The VM thread's part: a main loop with the UI thread's hooks.
class Device {
 public:
  // Starts a loop on its own thread and returns once the window, the focus and a first level are
  // there, or after about five seconds without them.
  Device() {
    MainLoopHooks hooks;
    hooks.startUiThread = startUiThread;
    hooks.stopUiThread = stopUiThread;
    loop_ = std::make_unique<MainLoop>(vm_, std::move(hooks));
    // Started in the constructor's body, when the members declared after thread_, such as ended_,
    // are already initialised; the lambda writes to them.
    thread_ = std::thread([this] {
      // The heap and the active run are locals of this thread, so they last exactly as long as the
      // loop's run.
      std::optional<HeapChunk> heap = HeapChunk::map(kTestHeap, 4096);
      ActiveRun run(*loop_, *heap);
      loop_->registerEventSink(1);
      exitCode_ = loop_->run({});
      // Set after run has returned, so waitEnded sees the end of the whole loop and not merely the
      // request for it.
      ended_ = true;
    });
    // The main window exists, then takes the focus: keys need both. The loop
    // asks for the running level after the UI thread started; a test that
    // reads the levels must not race that first request.
    for (int i = 0; i < 1000 && (uiState().mainWindow == 0 || torv::platform::focusWindow() == 0 ||
                                 vm_.levels().empty());
         i++)
      std::this_thread::sleep_for(5ms);
  }
  // A run that a test has already ended gets no second quit. The join comes last and must happen,
  // as destroying a joinable std::thread terminates the program.
  ~Device() {
    commands.cancel();
    if (!ended_) commands.execute("quit");
    thread_.join();
  }
  // The reply, after which every word the line brought is posted.
  std::string run(const std::string& line) {
    // The reply is kept before the sync, so an expected error text reaches the caller while the
    // sync still has to succeed.
    std::string reply = commands.execute(line);
    EXPECT_EQ(commands.execute("sync 5000"), "ok") << line;
    return reply;
  }
  // Each line must answer "ok". The result also holds words left from before the call, so
  // words({"sync"}) collects what direct calls to the port have posted.
  Words words(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) EXPECT_EQ(run(line), "ok") << line;
    return vm_.takeWords();
  }
  bool waitEnded() {
    for (int i = 0; i < 1000 && !ended_; i++) std::this_thread::sleep_for(5ms);
    return ended_;
  }
  // Returns the box's description, or "ok none" if none opened within about five seconds; callers
  // compare or assert on that.
  std::string waitForBox() {
    std::string reply;
    for (int i = 0; i < 1000 && (reply = commands.execute("dialog")) == "ok none"; i++)
      std::this_thread::sleep_for(5ms);
    return reply;
  }

  // Declared before loop_, which is built from it: members are destroyed in reverse order, so the
  // VM outlives the loop.
  RecordingVm vm_;
  InputCommands commands;

 private:
  std::unique_ptr<MainLoop> loop_;
  std::thread thread_;
  std::atomic<bool> ended_{false};
  int exitCode_ = -1;
};

// Builds the expected key word: the code above four low bits, 3 for down and 4 for up. Code -5
// gives 0xFFFFFFB3 and 0xFFFFFFB4; the shift is done unsigned so that negative codes keep a plain
// bit pattern.
std::int32_t key(std::int32_t code, bool down) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(code) << 4 | (down ? 3 : 4));
}

TEST(UiThread, EveryKeyOfTheTableDownThenUp) {
  Device d;
  struct Row {
    const char* vk;
    std::int32_t code;  // 0: nothing posted
  } rows[] = {{"BACK", 0},  {"ESCAPE", 0}, {"RETURN", -5}, {"ACTION", -5}, {"UP", -1},  {"DOWN", -2},
              {"LEFT", -3}, {"RIGHT", -4}, {"0", '0'},     {"9", '9'},     {"F1", 0},   {"F2", 0},
              {"F3", -10},  {"F4", -11},   {"F5", 0},      {"F8", '*'},    {"F9", '#'}, {"65", 0}};
  // words() empties the recorder, so each row is compared with its own words only. Keys with code
  // 0 must still answer "ok", they just post nothing.
  for (const Row& r : rows) {
    Words got = d.words({std::string("key press ") + r.vk});
    Words expected = r.code == 0 ? Words{} : Words{key(r.code, true), key(r.code, false)};
    EXPECT_EQ(got, expected) << r.vk;
  }
  // The centre key's ACTION and RETURN make one select press and release.
  EXPECT_EQ(d.words({"key down ACTION", "key down RETURN", "key up RETURN", "key up ACTION"}),
            (Words{key(-5, true), key(-5, false)}));
  // While SHIFT is held, 3 turns into '#' and 8 into '*', and 5 posts nothing; the last press
  // shows that releasing SHIFT restores the plain digit.
  EXPECT_EQ(d.words({"key down SHIFT", "key press 3", "key press 5", "key press 8", "key up SHIFT", "key press 3"}),
            (Words{key('#', true), key('#', false), key('*', true), key('*', false), key('3', true), key('3', false)}));
  // The direct mapping answers the same code that the table above expects for UP.
  EXPECT_EQ(KRX_os_mapVirtualKey(0x26), -1);
}

TEST(UiThread, CharactersPenRotationAndNotices) {
  Device d;
  // A character word is the code shifted by four, with 12 in the low bits: 97 gives 0x61C.
  // Character 8 goes out as -8, hence 0xFFFFFF8C, and 7 posts nothing. The text line posts one
  // word for each character, not for each UTF-8 byte.
  EXPECT_EQ(
      d.words({"char 97", "char 8", "char 7", "char 0x20AC", "text a\xC3\xA9"}),
      (Words{'a' << 4 | 12, static_cast<std::int32_t>(0xFFFFFF8Cu), 0x20AC << 4 | 12, 'a' << 4 | 12, 0xE9 << 4 | 12}));
  EXPECT_EQ(d.words({"pen up 5 5", "pen move 5 5"}), Words{}) << "no release or move without a press";
  // A pen word is x << 19 | y << 6 plus 1 for down, 0 for a move and 2 for up; down at 10,20 is
  // 5242880 + 1280 + 1 = 5244161.
  EXPECT_EQ(d.words({"pen down 10 20", "pen move 11 21", "pen up 12 22"}),
            (Words{10 << 19 | 20 << 6 | 1, 11 << 19 | 21 << 6 | 0, 12 << 19 | 22 << 6 | 2}));
  EXPECT_EQ(d.run("screen"), "ok 240 320 0");
  // The quarter turns stand above bit 12 of the word: 90 degrees gives 1 << 12 | 0x69 = 0x1069,
  // and 270 gives 0x3069.
  EXPECT_EQ(d.words({"rotate 90"}), Words{0x1069});
  EXPECT_EQ(d.run("screen"), "ok 320 240 1");
  // The far corner of the turned screen. An x of 319 would be out of range on the upright screen,
  // which is 240 wide.
  EXPECT_EQ(d.words({"pen down 319 239", "pen up 319 239"}),
            (Words{319 << 19 | 239 << 6 | 1, 319 << 19 | 239 << 6 | 2}));
  EXPECT_EQ(d.words({"rotate 270", "rotate 180", "rotate 0"}), (Words{0x3069, 0x2069, 0x69}));

  torv::platform::Window main = uiState().mainWindow;
  // Only the low 20 bits of the last argument survive: 0xFABCDE becomes 0xABCDE. With 3 << 24
  // added, the shift by four and the low bits 8, the word is 0x30ABCDE8.
  torv::platform::postMessage(main, kMediaNotice, 3, 0xFABCDE);
  torv::platform::postMessage(main, kUiNotice);
  EXPECT_EQ(d.words({"sync"}), (Words{static_cast<std::int32_t>((0xABCDEu | 3u << 24) << 4 | 8u), 0x39}));
}

TEST(UiThread, TheUiTimerKeepsTheEarlierAndFiresAPastOneAtOnce) {
  Device d;
  std::int64_t now = KRX_os_currentTimeMillis();
  // Were the later request to replace this one, no word would come within the polling below, which
  // gives up long before 60 seconds.
  KRX_os_scheduleTimer(now, now + 100);
  KRX_os_scheduleTimer(now, now + 60000);  // later: the armed one stays
  Words first;
  for (int i = 0; i < 500 && first.empty(); i++) {  // a loaded host may be late
    std::this_thread::sleep_for(10ms);
    first = d.words({"sync"});
  }
  EXPECT_EQ(first, Words{0x59}) << "once";
  // Twice the first delay: a timer that repeated every 100 ms would have posted another word by
  // now.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(d.words({"sync"}), Words{}) << "the timer does not repeat";
  now = KRX_os_currentTimeMillis();
  KRX_os_scheduleTimer(now, now - 5000);  // already past: at once, not a day later
  Words got;
  // The shorter limit, about a second of sleeps, is what tests "at once"; a late host still gets
  // some room.
  for (int i = 0; i < 100 && got.empty(); i++) {
    std::this_thread::sleep_for(10ms);
    got = d.words({"sync"});
  }
  EXPECT_EQ(got, Words{0x59});
  // Turn 2 is accepted and 4 refused. The single word taken afterwards, 2 << 12 | 0x69, shows that
  // the refused call posted nothing.
  EXPECT_EQ(KRX_os_postRotationEvent(2), 1);
  EXPECT_EQ(KRX_os_postRotationEvent(4), 0);
  EXPECT_EQ(d.words({"sync"}), Words{0x2069});
}

TEST(UiThread, DeactivationPausesAfterLevelOneAndActivationResumes) {
  Device d;
  EXPECT_EQ(d.run("deactivate"), "ok");
  EXPECT_TRUE(vmPaused());
  // Level 1 has to be the last level requested before the pause, since a paused loop takes no step
  // in which to act on a later one.
  EXPECT_EQ(d.vm_.levels().back(), 1);
  // The count is taken after the pause is in force; the wake and the 50 ms then give the loop its
  // chance to step wrongly.
  int steps = d.vm_.steps();
  KRX_os_wakeUp();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(d.vm_.steps(), steps) << "a paused loop runs no step";
  EXPECT_EQ(d.run("activate"), "ok");
  EXPECT_FALSE(vmPaused());
  EXPECT_EQ(d.vm_.levels().back(), 3);

  // Background running, the test runner and a host request keep the VM running.
  KRX_os_setRunInBackground(1);
  EXPECT_EQ(d.run("deactivate"), "ok");
  EXPECT_FALSE(vmPaused());
  KRX_os_setRunInBackground(0);
  // Remembered to show below that the deactivation following a request asks for no level at all,
  // beside leaving the VM unpaused.
  std::size_t levels = d.vm_.levels().size();
  std::u16string call = u"tel:1";
  // The length counts UTF-16 units without a terminator, 5 for "tel:1". The answer 9 means posted,
  // not yet shown, so the box is waited for next.
  EXPECT_EQ(KRX_os_notifyAmsEvent(10, 0, reinterpret_cast<const std::uint16_t*>(call.data()), 5), 9);
  ASSERT_NE(d.waitForBox(), "ok none");
  EXPECT_EQ(d.run("answer no"), "ok");
  // The exemption holds although the user answered no: having asked is enough. It is used up by
  // this one deactivation, so the next one pauses.
  EXPECT_EQ(d.run("deactivate"), "ok");
  EXPECT_FALSE(vmPaused()) << "the deactivation after a request";
  EXPECT_EQ(d.vm_.levels().size(), levels);
  EXPECT_EQ(d.run("deactivate"), "ok");
  EXPECT_TRUE(vmPaused()) << "only the first";
  EXPECT_EQ(d.run("activate"), "ok");
}

TEST(UiThread, HostRequestsAskFirst) {
  Device d;
  auto request = [](const std::u16string& text) {
    return KRX_os_notifyAmsEvent(10, 0, reinterpret_cast<const std::uint16_t*>(text.data()),
                                 static_cast<std::int32_t>(text.size()));
  };
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(request(u"tel:+123"), 9);
  EXPECT_EQ(d.waitForBox(), "ok yesno \"Call ?\" \"+123\"");
  // An answer of the wrong kind leaves the box open; the yes that follows is still accepted.
  EXPECT_EQ(d.run("answer ok"), "error the open box takes yes or no");
  EXPECT_EQ(d.run("answer yes"), "ok");
  ASSERT_EQ(request(u"tel:+456"), 9);
  d.waitForBox();
  EXPECT_EQ(d.run("answer no"), "ok");
  // The captured text covers both calls, so it can show that the accepted number was logged and
  // the declined one was not.
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("torv: phone call: +123\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("+456"), std::string::npos) << err;

  // The browser gets the URL as its only argument.
  const char* dir = std::getenv("TMPDIR");
  // The process id in the name keeps test processes running at the same time off each other's
  // files.
  std::string base = std::string(dir ? dir : "/tmp") + "/torv-ui-" + std::to_string(getpid());
  std::string script = base + "-browser.sh", out = base + "-browser.out";
  {
    // The inner block closes the stream before the script is run: its text must be on disk, and
    // Linux refuses to execute a file that is still open for writing.
    std::ofstream s(script);
    // The script writes its argument count and first argument, so a URL split at its blank would
    // show a count other than 1.
    s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > " << out << "\n";
  }
  chmod(script.c_str(), 0700);
  setBrowser(script);
  ASSERT_EQ(request(u"http://h/a b\"c"), 9);
  // The dialog reply puts a backslash before a quote inside the text, while the browser below gets
  // the URL as it was requested.
  EXPECT_EQ(d.waitForBox(), "ok yesno \"Open URL ?\" \"http://h/a b\\\"c\"");
  EXPECT_EQ(d.run("answer yes"), "ok");
  std::string got;
  // The browser runs beside the test. An empty line also counts as not ready, because the shell
  // creates the output file before printf fills it.
  for (int i = 0; i < 500 && got.empty(); i++) {
    std::this_thread::sleep_for(10ms);
    std::ifstream in(out);
    std::getline(in, got);
  }
  EXPECT_EQ(got, "1|http://h/a b\"c");
  std::remove(out.c_str());
  std::remove(script.c_str());

  setBrowser("");
  ASSERT_EQ(request(u"https://h/"), 9);
  d.waitForBox();
  EXPECT_EQ(d.run("answer yes"), "ok");
  EXPECT_EQ(d.waitForBox(), "ok ok \"Sorry\" \"Opera Invoke error\"");
  EXPECT_EQ(d.run("answer ok"), "ok");
  // A scheme that is not handled answers 0 at once and opens no box, as the next line checks.
  EXPECT_EQ(request(u"mailto:x"), 0);
  EXPECT_EQ(d.run("dialog"), "ok none");
  EXPECT_EQ(d.vm_.takeWords(), Words{}) << "no request posts a word";
}

TEST(UiThread, StorageCardsReachTheirHandlerAndWakeTheVm) {
  Device d;
  std::mutex mutex;
  std::vector<std::tuple<std::int32_t, std::u16string, std::u16string>> calls;
  // The handler captures locals that are destroyed before d, so it is taken off again below while
  // they still exist.
  setStorageCardHandler([&](std::int32_t code, const std::u16string& a, const std::u16string& b) {
    std::lock_guard lock(mutex);
    calls.emplace_back(code, a, b);
  });
  // Read before the first card, so that a step caused by either card counts in the wait at the
  // end.
  int steps = d.vm_.steps();
  EXPECT_EQ(d.run("card add \\Storage Card"), "ok");
  EXPECT_EQ(d.run("card remove \\SD"), "ok");
  EXPECT_EQ(d.run("card eject \\SD"), "error card add or card remove");
  EXPECT_EQ(d.run("card add"), "error card needs a device path");
  setStorageCardHandler({});
  std::lock_guard lock(mutex);
  // Exactly two calls: the refused eject and the add without a path never reached the handler. An
  // ASSERT, because the next lines index the vector.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_tuple(0, std::u16string(u"\\Storage Card"), std::u16string(u"\\Storage Card")));
  EXPECT_EQ(calls[1], std::make_tuple(1, std::u16string(u"\\SD"), std::u16string(u"\\SD")));
  for (int i = 0; i < 400 && d.vm_.steps() <= steps; i++) std::this_thread::sleep_for(5ms);
  EXPECT_GT(d.vm_.steps(), steps) << "a card wakes the VM";
}

TEST(UiThread, MalformedUnknownAndWrongLinesChangeNothing) {
  Device d;
  // Besides unknown words, these pin a strict syntax: single blanks as separators, none at the
  // ends, no tab, and no surplus arguments. Others lie just past a range, such as x 240 on a
  // 240-wide screen or character 65536, and one text ends inside a UTF-8 sequence.
  const char* lines[] = {"",
                         "bogus",
                         "key",
                         "key press",
                         "key press  5",
                         " key press 5",
                         "key press 5 ",
                         "key hold 5",
                         "key press F10",
                         "key press 0x10000",
                         "char",
                         "char -1",
                         "char 65536",
                         "char 12ab",
                         "text",
                         "pen down 10",
                         "pen down -1 5",
                         "pen down 240 0",
                         "pen tap 1 1",
                         "rotate 45",
                         "rotate 360",
                         "panel",
                         "panel up",
                         "dialog now",
                         "answer",
                         "answer yes",
                         "answer maybe",
                         "screen 1",
                         "sync 0",
                         "sync x",
                         "sleep",
                         "sleep -5",
                         "quit now",
                         "help me",
                         "activate 1",
                         "text \xC3",
                         "key press\t5",
                         "screenshot"};
  for (const char* line : lines) {
    std::string reply = d.commands.execute(line);
    EXPECT_EQ(reply.rfind("error ", 0), 0u) << "[" << line << "] " << reply;
  }
  // The sync comes before the take, so a word wrongly posted by one of the lines would have
  // arrived by then.
  EXPECT_EQ(d.commands.execute("sync"), "ok");
  EXPECT_EQ(d.vm_.takeWords(), Words{});
  // The refused rotations have left the screen upright.
  EXPECT_EQ(d.commands.execute("screen"), "ok 240 320 0");
  EXPECT_EQ(d.commands.execute("# a comment"), "ok");
  EXPECT_EQ(d.commands.execute("sleep 10"), "ok");
  EXPECT_EQ(d.commands.execute("panel show"), "ok");
  EXPECT_EQ(KRX_os_isInputPanelVisible(), 1);
  EXPECT_EQ(d.commands.execute("panel hide"), "ok");
  EXPECT_EQ(KRX_os_isInputPanelVisible(), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(d.run("help"), "ok");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("torv: help: file://"), std::string::npos) << err;
  EXPECT_NE(err.find("/Torv-help.0409.htm\n"), std::string::npos) << err;
}

TEST(UiThread, ScreenshotsHaveTheScreensSize) {
  Device d;
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir ? dir : "/tmp") + "/torv-ui-shot-" + std::to_string(getpid()) + ".png";
  // The reply gives the picture's size, which follows the rotation: 240 by 320 here, 320 by 240
  // after the turn.
  EXPECT_EQ(d.run("screenshot " + path), "ok 240 320");
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(d.run("rotate 90"), "ok");
  EXPECT_EQ(d.run("screenshot " + path), "ok 320 240") << "a file there is replaced";
  EXPECT_EQ(d.run("rotate 0"), "ok");
  std::remove(path.c_str());
  EXPECT_EQ(d.run("screenshot /nonexistent-folder/x.png").rfind("error ", 0), 0u);
}

TEST(UiThread, QuitEndsTheRunAlsoWithABoxOpen) {
  {
    // Each case has its own block, so the destructor joins one loop before the next Device starts
    // on the shared UI state.
    Device d;
    EXPECT_EQ(d.commands.execute("quit"), "ok");
    EXPECT_TRUE(d.waitEnded());
    EXPECT_EQ(d.vm_.levels().back(), 0);
    // The main window goes with the run, so a later key line gets an error instead of being
    // posted.
    EXPECT_EQ(d.commands.execute("key press 1"), "error no main window");
  }
  {
    Device d;
    std::u16string call = u"tel:1";
    KRX_os_notifyAmsEvent(10, 0, reinterpret_cast<const std::uint16_t*>(call.data()), 5);
    ASSERT_NE(d.waitForBox(), "ok none");
    EXPECT_EQ(d.commands.execute("quit"), "ok");
    EXPECT_TRUE(d.waitEnded());
    EXPECT_EQ(d.commands.execute("dialog"), "ok none");
  }
  // The stop of the main loop ends a box the same way.
  {
    Device d;
    std::u16string call = u"tel:2";
    KRX_os_notifyAmsEvent(10, 0, reinterpret_cast<const std::uint16_t*>(call.data()), 5);
    ASSERT_NE(d.waitForBox(), "ok none");
    requestHostRunLevel(0);
    // The request alone may find the loop asleep, since the recording VM waits until woken; the
    // wake makes it take the step that ends the run.
    KRX_os_wakeUp();
    EXPECT_TRUE(d.waitEnded());
  }
}

TEST(UiThread, InstallUrlsOfALaterInstanceReachTheHandler) {
  Device d;
  std::mutex mutex;
  std::vector<std::pair<std::string, bool>> got;
  setInstallRequestHandler([&](const std::string& url, bool descriptor) {
    std::lock_guard lock(mutex);
    got.emplace_back(url, descriptor);
  });
  // The wsp scheme reaches the handler as http, and the flag is true for the .jad and false for
  // the .jar. The empty request that follows calls no handler.
  deliverInstanceRequest(std::string("wsp://h/a.jad"));
  deliverInstanceRequest(std::string("http://h/a.jar"));
  deliverInstanceRequest(std::nullopt);
  setInstallRequestHandler({});
  EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{{"http://h/a.jad", true}, {"http://h/a.jar", false}}));
  // No zero ends this array, so the length of 7 is the only bound on the reading.
  const char unterminated[] = {'w', 's', 'p', ':', '/', '/', 'x'};
  EXPECT_EQ(installUrlOf(unterminated, sizeof unterminated), std::optional<std::string>("http://x"));
  EXPECT_EQ(installUrlOf("", 1), std::nullopt);
}

// The nice values of this process's threads, from the kernel's view.
std::vector<int> threadNiceValues() {
  // The kernel keeps one folder for each thread under the process's task folder, and each thread
  // has a nice value of its own there.
  std::vector<int> values;
  std::string tasks = "/proc/" + std::to_string(getpid()) + "/task";
  for (const std::filesystem::directory_entry& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    std::size_t end = line.rfind(')');  // the name may hold blanks
    // A thread may end between the listing and the read, which leaves an empty line; it is passed
    // over.
    if (end == std::string::npos) continue;
    // Skipping the bracket and the blank puts the stream at field 3; the loop then drops the 16
    // fields from 3 to 18, and the next read yields field 19.
    std::istringstream fields(line.substr(end + 2));
    std::string field;
    // After the name: state is field 3; nice is field 19.
    for (int i = 3; i < 19 && fields >> field; i++) {
    }
    int nice = 0;
    if (fields >> nice) values.push_back(nice);
  }
  return values;
}

TEST(UiThread, RunsAboveNormalPriorityAndReadsTheSystemFontAtCreation) {
  int normal = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  auto raised = [normal] {
    std::vector<int> nice = threadNiceValues();
    // A lower nice value means a higher priority, so two steps above normal is normal - 2.
    // Counting threads, not looking for one, allows for others that already run there.
    return std::count(nice.begin(), nice.end(), normal - 2);
  };
  // Emptied first, so that the metrics checked below can only come from this start of the thread.
  uiState().setFontMetrics({});
  std::ptrdiff_t before = raised();
  startUiThread();
  // Raising the priority needs privileges on Linux, so the gain of one thread is expected only
  // when running as root.
  if (geteuid() == 0) {
    EXPECT_EQ(raised(), before + 1) << "the UI thread, two steps above normal";
  }
  UiState::FontMetrics metrics = uiState().fontMetrics();
  constexpr torv::platform::TextMetrics font = torv::platform::systemFontMetrics();
  for (const torv::platform::TextMetrics& m : metrics) {
    EXPECT_EQ(m.height, font.height);
    EXPECT_EQ(m.ascent + m.descent, m.height);
    EXPECT_GT(m.averageCharWidth, 0);
  }
  stopUiThread();
  // The emulator may list a joined thread for a moment longer.
  for (int i = 0; i < 200 && raised() != before; i++) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(raised(), before) << "it has ended";
}

TEST(UiThread, StartsAndStopsAHundredTimes) {
  for (int i = 0; i < 100; i++) {
    startUiThread();
    // There is no polling here: the start must not return before the main window exists, nor the
    // stop before it is gone.
    ASSERT_NE(uiState().mainWindow.load(), 0u) << i;
    ASSERT_EQ(torv::platform::windowTitle(uiState().mainWindow), kMainWindowTitle);
    ASSERT_NE(formWindow(), 0u);
    stopUiThread();
    ASSERT_EQ(uiState().mainWindow.load(), 0u);
  }
}

// The test runner's property cannot be unset: these two come last.
TEST(UiThread, WithTheTestRunnerDeactivationChangesNothing) {
  KRX_os_setProperty("TCKRunnerMIDP.URL", "x");
  Device d;
  // The start's own run levels may still be arriving: wait until none came for 100 ms.
  std::size_t levels = d.vm_.levels().size();
  // Ten unchanged rounds of 10 ms in a row count as quiet; a new level sets the count back to 0,
  // and 300 rounds end the wait in any case.
  for (int quiet = 0, i = 0; quiet < 10 && i < 300; i++) {
    std::this_thread::sleep_for(10ms);
    std::size_t now = d.vm_.levels().size();
    quiet = now == levels ? quiet + 1 : 0;
    levels = now;
  }
  EXPECT_EQ(d.run("deactivate"), "ok");
  EXPECT_FALSE(vmPaused());
  EXPECT_EQ(d.vm_.levels().size(), levels);
}

TEST(UiThread, ScreenSettingIsCheckedAtTheStart) {
  std::string error;
  for (const char* bad : {"0x320", "240x", "4097x10", "240*320", "x", "240x320x2", "-240x320"}) {
    // Cleared in each round, so a message left by the previous setting cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(configureScreen(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  // The sides may run from 1 to 4096: 4097 and 0 are refused above, while 4096x1 is accepted
  // further down.
  ASSERT_TRUE(configureScreen("480x640", error));
  EXPECT_EQ(currentScreen().width, 480);
  std::int32_t w, h, cw, ch, color, depth, flags;
  KRX_os_setProperty("TCKRunnerMIDP.URL", "http://runner/");
  KRX_os_getDisplayInfo(&w, &h, &cw, &ch, &color, &depth, &flags);
  // With the runner's property set, the canvas is 52 lower than the 640 of the screen.
  EXPECT_EQ(ch, 588);
  formScreenSize(cw, ch);
  EXPECT_EQ(cw, 480);
  EXPECT_EQ(ch, 588) << "the canvas size is handed to the native UI";
  ASSERT_TRUE(configureScreen("4096x1", error));
  EXPECT_EQ(currentScreen().height, 1);
  // A null setting brings back the default width of 240, so the sizes tried here do not stay
  // behind.
  ASSERT_TRUE(configureScreen(nullptr, error));
  EXPECT_EQ(currentScreen().width, 240);
}

}  // namespace
