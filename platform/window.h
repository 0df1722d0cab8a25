// The stand-in's windows: classes with a procedure, windows with a title, a
// rectangle, a parent, visibility and a place in the z-order, each owned by
// the thread that made it. Every thread that makes a window or sends a
// message has a message queue of its own.
//
// Posted messages keep their order, whichever threads post them. A send
// runs the procedure on the window's thread and waits for its result; sent
// messages come before posted ones, and a thread waiting in a send handles
// the sends to its own windows meanwhile, so sends in both directions never
// deadlock. A send to a window that is gone, or whose thread has ended,
// answers 0. A quit ends the thread's message loop and every modal loop on
// it. Window timers repeat until killed; a due timer is taken after the
// posted messages.
//
// Any thread may call every function here unless it says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace torv::platform {

using Window = std::uint32_t;  // 0: none; a handle is never reused

// Message codes of this window layer. Codes from kUser on belong to the
// window classes; the storage-card notice has its fixed code.
namespace message {
inline constexpr std::uint32_t kNull = 0x00;
inline constexpr std::uint32_t kCreate = 0x01;
inline constexpr std::uint32_t kDestroy = 0x02;
inline constexpr std::uint32_t kSize = 0x03;
inline constexpr std::uint32_t kActivate = 0x04;  // wParam 1 activated, 0 deactivated
inline constexpr std::uint32_t kPaint = 0x05;
inline constexpr std::uint32_t kClose = 0x06;
inline constexpr std::uint32_t kCopyData = 0x07;  // lParam: const CopyData*, valid during the send
inline constexpr std::uint32_t kHelp = 0x08;
inline constexpr std::uint32_t kKeyDown = 0x10;  // wParam: virtual key
inline constexpr std::uint32_t kKeyUp = 0x11;
inline constexpr std::uint32_t kChar = 0x12;     // wParam: one UTF-16 unit
inline constexpr std::uint32_t kTimer = 0x13;    // wParam: timer id
inline constexpr std::uint32_t kPenMove = 0x20;  // wParam: client x, lParam: client y
inline constexpr std::uint32_t kPenDown = 0x21;
inline constexpr std::uint32_t kPenUp = 0x22;
inline constexpr std::uint32_t kWaveOpen = 0x30;  // sound output notices for the media layer
inline constexpr std::uint32_t kWaveClose = 0x31;
inline constexpr std::uint32_t kWaveDone = 0x32;
inline constexpr std::uint32_t kUser = 0x400;
inline constexpr std::uint32_t kStorageCard = 0x8101;  // lParam: a ShellNotice handle
}  // namespace message

// Virtual keys of this window layer; the digits are their characters.
namespace key {
inline constexpr std::uint32_t kBack = 8;
inline constexpr std::uint32_t kReturn = 13;
inline constexpr std::uint32_t kShift = 16;
inline constexpr std::uint32_t kEscape = 27;
inline constexpr std::uint32_t kLeft = 0x25;
inline constexpr std::uint32_t kUp = 0x26;
inline constexpr std::uint32_t kRight = 0x27;
inline constexpr std::uint32_t kDown = 0x28;
inline constexpr std::uint32_t kF1 = 0x70;  // F1..F9 follow
inline constexpr std::uint32_t kAction = 0x86;
}  // namespace key

struct Rect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool contains(std::int32_t px, std::int32_t py) const {
    return px >= x && py >= y && px - x < width && py - y < height;
  }
};

struct CopyData {
  std::uint32_t code;
  const void* data;
  std::uint32_t size;
};

struct Message {
  Window window = 0;
  std::uint32_t code = message::kNull;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::shared_ptr<std::function<void()>> task;  // a call on the window's thread instead of its procedure
};

using WindowProcedure = std::function<std::intptr_t(Window, std::uint32_t, std::uintptr_t, std::intptr_t)>;

// The classes: false when the name is taken or empty.
bool registerWindowClass(const std::string& name, WindowProcedure procedure);
bool windowClassExists(const std::string& name);

// A window of the class owned by the calling thread, with its client
// surface cleared; rect is in screen coordinates for a top-level window and
// in the parent's for a child. The procedure gets kCreate (by a send) before
// the handle is returned. 0 for an unknown class or parent, or a size
// outside 0..4096.
Window createWindow(const std::string& className, const std::string& title, Rect rect, Window parent, bool visible);
// Destroys the window and its children (each gets kDestroy, children first).
// False when it is gone.
bool destroyWindow(Window window);
bool windowExists(Window window);
std::string windowTitle(Window window);
std::string windowClassOf(Window window);
// Moves and resizes; the surface is cleared to the new size.
bool moveWindow(Window window, Rect rect);
bool showWindow(Window window, bool visible);
// Puts the window on top of its siblings.
bool raiseWindow(Window window);
Rect windowRect(Window window);
// The window on the screen: its rectangle in screen coordinates.
Rect screenRect(Window window);

// The default handling: kClose destroys the window; everything answers 0.
std::intptr_t defaultProcedure(Window window, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam);

// Queues a message for the window's thread. False when the window is gone.
bool postMessage(Window window, std::uint32_t code, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
// A call of task on the window's thread, in the order of posted messages.
bool postTask(Window window, std::function<void()> task);
// Runs the window's procedure on its thread and answers its result; 0 when
// the window is gone or its thread ends first.
std::intptr_t sendMessage(Window window, std::uint32_t code, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
// Runs task on the window's thread and waits for it; false when it did not run.
bool sendTask(Window window, std::function<void()> task);

// The calling thread's loop: the next message (handling sends first), false
// at a quit.
bool getMessage(Message& message);
std::intptr_t dispatchMessage(const Message& message);
// getMessage and dispatchMessage until a quit.
void runMessageLoop();
// Ends the calling thread's loops.
void postQuitMessage();
// Ends the loops of the thread that owns the window; false when it is gone.
bool postQuitTo(Window window);

// A timer of the window's thread: kTimer with the id after millis (0 or
// less: at once), then every millis (at least kShortestTimerRepeat) until
// killed; setting it again restarts it.
inline constexpr std::int64_t kShortestTimerRepeat = 10;
bool setTimer(Window window, std::uint32_t id, std::int64_t millis);
bool killTimer(Window window, std::uint32_t id);

// Keys go to the focus window, activation picks the one active top-level window.
void setFocus(Window window);
Window focusWindow();
void setActiveWindow(Window window);
Window activeWindow();
// The key state as the focus thread has taken key messages so far.
bool keyIsDown(std::uint32_t virtualKey);

// The pen at a screen point: down picks the topmost visible window under it
// and captures the pen until up; move and up without a down go to the
// topmost window too. The message is posted in that window's client
// coordinates. False when no window takes it.
bool postPen(std::uint32_t code, std::int32_t x, std::int32_t y);

// Each window's client surface: RGB565 pixels (red bits 11-15, green 5-10,
// blue 0-4), rows of width * 2 bytes rounded up to 4.
struct SurfaceView {
  std::uint8_t* pixels;
  std::int32_t width, height, stride;
};
// Calls draw with the surface while no composition reads it; false when
// the window is gone.
bool drawInto(Window window, const std::function<void(SurfaceView)>& draw);
inline std::int32_t surfaceStride(std::int32_t width) { return (width * 2 + 3) & ~3; }

// The screen: the visible windows composed in z-order, children clipped to
// their parents, over black. Pixels width * height RGB565, rows packed.
struct Frame {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint16_t> pixels;
};
// frame's width and height are the screen's; the UI thread composes it
// between messages (a sendTask to one of its windows).
void composeScreen(Frame& frame);

// The storage-card notice record: the event word (0x100 added, 0x80
// removed) and the card's path. Handles are never reused, so a notice is
// read and freed only when its handle is live.
struct ShellNotice {
  std::uint32_t event;
  std::u16string path;
};
std::intptr_t newShellNotice(ShellNotice notice);
bool readShellNotice(std::intptr_t handle, ShellNotice& notice);
void freeShellNotice(std::intptr_t handle);

// Every window, queue, timer and notice gone; for tests between cases, with
// no other thread using the layer.
void resetWindows();

}  // namespace torv::platform
