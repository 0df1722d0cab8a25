// The window layer across threads: post order, sends before posts, nested
// sends, sends to a thread that ended, timers, quit inside a modal box,
// focus and activation, repeated start and stop of a window thread.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "platform/message_box.h"

namespace {

using namespace torv::platform;
using namespace std::chrono_literals;

// One window class serves all tests, and its procedure writes what it receives into a log that the
// tests compare afterwards. A window belongs to the thread that created it, and its messages are
// handled there. A posted message waits in that thread's queue until its loop takes it, while a
// sent one makes the sender wait for the result. WindowThread supplies such a thread with a
// running loop; windows of the test's own thread are served by drain, by getMessage or during a
// send.
constexpr std::uint32_t kRecord = message::kUser + 1;
constexpr std::uint32_t kAsk = message::kUser + 2;
constexpr std::uint32_t kBox = message::kUser + 3;

// What the test class's windows received, in order.
struct Log {
  // Window procedures run on several threads and add to the same log while the test reads it.
  std::mutex mutex;
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> entries;
  void add(std::uint32_t code, std::uintptr_t w) {
    std::lock_guard lock(mutex);
    entries.emplace_back(code, w);
  }
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> copy() {
    std::lock_guard lock(mutex);
    return entries;
  }
};

// The procedure is a plain function without access to the fixture, so SetUp points this at the log
// of the current test before any window is made.
Log* log = nullptr;

std::intptr_t testProcedure(Window w, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (code) {
    case kRecord:
      log->add(code, wParam);
      // Adding one lets a sender tell a handled message from the 0 it gets when the window is
      // gone.
      return static_cast<std::intptr_t>(wParam) + 1;
    case kAsk:
      // wParam levels of sends back and forth between the two windows.
      if (wParam == 0) return 100;
      // Passes its own window as the next partner, so the two take turns, each waiting in its own
      // send. Every level adds one on the way back, so a start of 6 ends at 106.
      return sendMessage(static_cast<Window>(lParam), kAsk, wParam - 1, w) + 1;
    case kBox: {
      BoxAnswer a = messageBox(w, "text", "caption", wParam ? BoxStyle::YesNo : BoxStyle::Ok);
      // Runs only after the box has closed, so the entry also shows that messageBox returned.
      log->add(kBox, static_cast<std::uintptr_t>(a));
      return 0;
    }
    case message::kDestroy:
      log->add(code, 0);
      // Ends the message loop of the window's thread; without it the join in WindowThread's
      // destructor would wait forever.
      postQuitMessage();
      return 0;
    case message::kTimer:
    case message::kKeyDown:
    case message::kPenDown:
    case message::kPenMove:
    case message::kPenUp:
      log->add(code, wParam);
      return 0;
    default:
      // kClose ends up here, and the default handling destroys the window, which brings kDestroy
      // to this procedure.
      return defaultProcedure(w, code, wParam, lParam);
  }
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    // Windows and classes are shared by the whole process, so each test starts and ends with none.
    resetWindows();
    log = &log_;
    ASSERT_TRUE(registerWindowClass("Test", testProcedure));
  }
  void TearDown() override { resetWindows(); }

  // A thread owning a window and running its loop until the window is destroyed.
  struct WindowThread {
    Window window = 0;
    Event made{Event::Reset::Manual};
    std::thread thread;
    explicit WindowThread(Rect rect = {0, 0, 10, 10}) {
      thread = std::thread([this, rect] {
        // The window must be created inside the thread, because the creating thread owns it and
        // has to run its loop.
        window = createWindow("Test", "t", rect, 0, true);
        made.set();
        runMessageLoop();
      });
      // Waits until window is written; the event also orders that write before reads by the test.
      made.wait(kWaitForever);
    }
    ~WindowThread() {
      // Closing the window ends the loop, and only then can the join return. If the window is
      // already gone, the send just answers 0.
      sendMessage(window, message::kClose);
      thread.join();
    }
  };

  // Takes and handles what is queued for the calling thread until it is empty.
  void drain() {
    // The quit takes effect after the messages already queued, so the loop handles those and then
    // returns.
    postQuitMessage();
    runMessageLoop();
  }

  Log log_;
};

TEST_F(Windows, PostsKeepTheirOrderAcrossThreads) {
  Window w = createWindow("Test", "t", {0, 0, 1, 1}, 0, true);
  ASSERT_NE(w, 0u);
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; t++) {
    posters.emplace_back([w, t] {
      // The value holds the poster and its count: 2007 is message 7 of thread 2. This works
      // because kEach stays below 1000.
      for (int i = 0; i < kEach; i++) postMessage(w, kRecord, static_cast<std::uintptr_t>(t * 1000 + i));
    });
  }
  for (std::thread& p : posters) p.join();
  drain();
  std::vector<int> next(kThreads, 0);
  auto entries = log_.copy();
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kThreads * kEach));
  for (auto& [code, value] : entries) {
    int t = static_cast<int>(value / 1000), i = static_cast<int>(value % 1000);
    // Only the order within one poster is fixed; messages of different posters may mix freely.
    EXPECT_EQ(i, next[t]) << "thread " << t;
    next[t] = i + 1;
  }
}

TEST_F(Windows, SentMessagesComeBeforePostedOnes) {
  Window w = createWindow("Test", "t", {0, 0, 1, 1}, 0, true);
  postMessage(w, kRecord, 1);
  std::atomic<bool> sending{false};
  std::intptr_t result = 0;
  std::thread sender([&] {
    sending = true;
    result = sendMessage(w, kRecord, 2);
  });
  while (!sending) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(100ms);  // the send is queued behind the post by now
  Message m;
  // While looking for a message, getMessage first handles the waiting send through the procedure
  // and then returns the post.
  ASSERT_TRUE(getMessage(m));
  EXPECT_EQ(m.wParam, 1u);
  dispatchMessage(m);
  sender.join();
  auto entries = log_.copy();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].second, 2u) << "the send, handled while the owner looked for a message";
  EXPECT_EQ(entries[1].second, 1u);
  EXPECT_EQ(result, 3);
}

TEST_F(Windows, NestedSendsBetweenTwoThreadsDoNotDeadlock) {
  WindowThread a, b;
  // a sends to b, which sends back to a (waiting in its send), and so on.
  EXPECT_EQ(sendMessage(a.window, kAsk, 6, static_cast<std::intptr_t>(b.window)), 106);
  // And the test thread's own window takes a send made while it waits in one.
  Window mine = createWindow("Test", "t", {0, 0, 1, 1}, 0, true);
  // The levels 3 and 1 go to a and the levels 2 and 0 to mine. The test thread handles its two
  // while it still waits here, which gives 100 + 3.
  EXPECT_EQ(sendMessage(a.window, kAsk, 3, static_cast<std::intptr_t>(mine)), 103);
}

TEST_F(Windows, ASendToAThreadThatEndedAnswersZero) {
  Window orphan = 0;
  std::thread([&] { orphan = createWindow("Test", "t", {0, 0, 1, 1}, 0, true); }).join();
  EXPECT_FALSE(windowExists(orphan)) << "a window goes with its thread";
  EXPECT_EQ(sendMessage(orphan, kRecord, 5), 0);
  EXPECT_FALSE(postMessage(orphan, kRecord, 5));

  // A send already waiting when the thread ends gets 0 as well.
  Event made(Event::Reset::Manual);
  Window late = 0;
  std::thread owner([&] {
    late = createWindow("Test", "t", {0, 0, 1, 1}, 0, true);
    made.set();
    std::this_thread::sleep_for(100ms);  // never takes a message
  });
  made.wait(kWaitForever);
  // The owner never handles this message, so only the end of its thread can release the sender;
  // otherwise the test would hang.
  EXPECT_EQ(sendMessage(late, kRecord, 7), 0);
  owner.join();
  EXPECT_TRUE(log_.copy().empty());
}

TEST_F(Windows, TimersRepeatUntilKilledAndADueOneFiresAtOnce) {
  Window w = createWindow("Test", "t", {0, 0, 1, 1}, 0, true);
  ASSERT_TRUE(setTimer(w, 7, 20));
  Message m;
  // Counts only firings of timer 7, so another message in between does no harm.
  for (int fired = 0; fired < 3;) {
    ASSERT_TRUE(getMessage(m));
    if (m.code == message::kTimer && m.wParam == 7) fired++;
  }
  EXPECT_TRUE(killTimer(w, 7));
  EXPECT_FALSE(killTimer(w, 7));
  ASSERT_TRUE(setTimer(w, 8, 0));  // a time already past
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(getMessage(m));
  EXPECT_EQ(m.code, message::kTimer);
  EXPECT_EQ(m.wParam, 8u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  killTimer(w, 8);
  // Nothing more: a post is the next message.
  postMessage(w, kRecord, 1);
  // Longer than the 20 ms of timer 7, so a timer that survived killTimer would be due by now.
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(getMessage(m));
  EXPECT_EQ(m.code, kRecord);
}

TEST_F(Windows, AQuitEndsAnOpenBoxWithNoAndTheLoopOutsideIt) {
  WindowThread t;
  postMessage(t.window, kBox, 1);
  // The box opens on the other thread, so this polls for up to 2.5 seconds.
  for (int i = 0; i < 500 && !openBox(); i++) std::this_thread::sleep_for(5ms);
  std::optional<OpenBox> box = openBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->style, BoxStyle::YesNo);
  EXPECT_EQ(box->caption, "caption");
  EXPECT_FALSE(answerBox(BoxAnswer::Ok)) << "a yes/no box takes yes or no";
  // The box's thread still handles sends.
  EXPECT_EQ(sendMessage(t.window, kRecord, 41), 42);
  postQuitTo(t.window);
  t.thread.join();
  // The destructor joins again, and joining a thread that was already joined throws. An empty
  // thread gives it something to join.
  t.thread = std::thread([] {});
  EXPECT_FALSE(openBox());
  auto entries = log_.copy();
  // The record and the box only: the loop ended by the quit and not by closing the window, so no
  // kDestroy was logged.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1], std::make_pair(kBox, static_cast<std::uintptr_t>(BoxAnswer::No)));
}

TEST_F(Windows, AnAnsweredBoxReturnsItsAnswer) {
  WindowThread t;
  std::size_t answered = 0;
  // The first number becomes wParam, where 1 opens a yes/no box and 0 an Ok box.
  for (auto [style, answer] : {std::pair{1u, BoxAnswer::Yes}, {1u, BoxAnswer::No}, {0u, BoxAnswer::Ok}}) {
    postMessage(t.window, kBox, style);
    for (int i = 0; i < 500 && !openBox(); i++) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(answerBox(answer));
    answered++;
    // Waits until the answer is logged; otherwise the next round could still find the old box open
    // and answer that one.
    for (int i = 0; i < 500 && log_.copy().size() < answered; i++) std::this_thread::sleep_for(5ms);
  }
  EXPECT_FALSE(answerBox(BoxAnswer::Yes)) << "no box is open";
  auto entries = log_.copy();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].second, static_cast<std::uintptr_t>(BoxAnswer::Yes));
  EXPECT_EQ(entries[1].second, static_cast<std::uintptr_t>(BoxAnswer::No));
  EXPECT_EQ(entries[2].second, static_cast<std::uintptr_t>(BoxAnswer::Ok));
}

TEST_F(Windows, FocusActivationAndThePenFollowTheWindows) {
  Window back = createWindow("Test", "back", {0, 0, 100, 100}, 0, true);
  Window front = createWindow("Test", "front", {50, 50, 50, 50}, 0, true);
  // Relative to front, so on the screen the child covers 60 to 69 in both directions.
  Window child = createWindow("Test", "child", {10, 10, 10, 10}, front, true);
  setFocus(back);
  setActiveWindow(back);
  EXPECT_EQ(focusWindow(), back);
  EXPECT_EQ(activeWindow(), back);
  setFocus(12345);
  EXPECT_EQ(focusWindow(), 0u) << "no window: no focus";
  setFocus(child);

  EXPECT_TRUE(postPen(message::kPenDown, 61, 62));  // in the child, at (1, 2)
  EXPECT_TRUE(postPen(message::kPenMove, 5, 5));    // captured: still the child
  EXPECT_TRUE(postPen(message::kPenUp, 0, 0));
  EXPECT_TRUE(postPen(message::kPenDown, 55, 55));  // the front window, beside its child
  EXPECT_TRUE(postPen(message::kPenUp, 55, 55));
  showWindow(front, false);
  EXPECT_TRUE(postPen(message::kPenDown, 55, 55));  // hidden: the window behind
  EXPECT_TRUE(postPen(message::kPenUp, 55, 55));
  EXPECT_FALSE(postPen(message::kPenDown, 150, 5)) << "no window there";
  std::vector<std::tuple<Window, std::uint32_t, std::uintptr_t, std::intptr_t>> got;
  // Makes getMessage return false once the pen messages are taken, which ends the loop below.
  postQuitMessage();
  Message m;
  while (getMessage(m)) got.emplace_back(m.window, m.code, m.wParam, m.lParam);
  using T = std::tuple<Window, std::uint32_t, std::uintptr_t, std::intptr_t>;
  // Positions are relative to the receiving window, with x in wParam and y in lParam. The child
  // starts at (60, 60), so the captured move to (5, 5) becomes -55, and the cast wraps x to
  // unsigned just as in the message.
  std::vector<T> expected = {T{child, message::kPenDown, 1, 2},
                             T{child, message::kPenMove, static_cast<std::uintptr_t>(-55), -55},
                             T{child, message::kPenUp, static_cast<std::uintptr_t>(-60), -60},
                             T{front, message::kPenDown, 5, 5},
                             T{front, message::kPenUp, 5, 5},
                             T{back, message::kPenDown, 55, 55},
                             T{back, message::kPenUp, 55, 55}};
  EXPECT_EQ(got, expected);

  destroyWindow(front);
  EXPECT_FALSE(windowExists(child)) << "children go with their parent";
  // The focus was on the child and is lost with it, while back was the active window and stays so.
  EXPECT_EQ(focusWindow(), 0u);
  EXPECT_EQ(activeWindow(), back);
  // Key state follows the key messages as they are taken.
  postMessage(back, message::kKeyDown, key::kShift);
  // The key message is only queued so far, so the state has not changed yet.
  EXPECT_FALSE(keyIsDown(key::kShift));
  ASSERT_TRUE(getMessage(m));
  EXPECT_TRUE(keyIsDown(key::kShift));
  postMessage(back, message::kKeyUp, key::kShift);
  ASSERT_TRUE(getMessage(m));
  EXPECT_FALSE(keyIsDown(key::kShift));
}

TEST_F(Windows, AWindowThreadStartsAndStopsAHundredTimes) {
  for (int i = 0; i < 100; i++) {
    // Lives for one round, so each round also closes the window and joins its thread before the
    // next begins.
    WindowThread t;
    ASSERT_TRUE(windowExists(t.window));
    ASSERT_EQ(sendMessage(t.window, kRecord, static_cast<std::uintptr_t>(i)), i + 1);
  }
  EXPECT_EQ(log_.copy().size(), 200u);  // each a record and a destroy
}

TEST_F(Windows, ShellNoticesAreTrustedByTheirHandleOnly) {
  std::intptr_t h = newShellNotice({0x100, u"\\Storage Card"});
  ShellNotice n;
  ASSERT_TRUE(readShellNotice(h, n));
  EXPECT_EQ(n.event, 0x100u);
  EXPECT_EQ(n.path, u"\\Storage Card");
  // A value that was not handed out as a handle is refused and leaves no notice to read.
  EXPECT_FALSE(readShellNotice(h + 1, n));
  freeShellNotice(h);
  EXPECT_FALSE(readShellNotice(h, n));
  // A new number each time means that a handle kept after freeing cannot reach a later notice.
  EXPECT_NE(newShellNotice({0x80, u"x"}), h) << "handles are not reused";
}

}  // namespace
