// The window table: classes, windows, z-order, focus and activation, the
// pen's target, client surfaces and the composed screen.
#include <algorithm>
#include <cstring>

#include "platform/window_internal.h"

namespace torv::platform {

using windows::layer;
using windows::Record;

namespace {

// Bounds a surface to 8192 * 4096 bytes (32 MiB), which also keeps the stride arithmetic well
// inside 32 bits.
constexpr std::int32_t kLargestSide = 4096;

// Checks the size only; a position may be negative or off the screen.
bool sizeFits(const Rect& r) {
  return r.width >= 0 && r.height >= 0 && r.width <= kLargestSide && r.height <= kLargestSide;
}

// Rows are padded to 4 bytes: a width of 3 takes 8 bytes a row. A zero side gives an empty
// surface.
std::vector<std::uint8_t> clearSurface(const Rect& r) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(surfaceStride(r.width)) * r.height, 0);
}

// Lock held. The pointer stays good until that window is erased, as map insertions don't move
// records. Handles start at 1, so 0 finds nothing, which ends walks up the parents.
Record* find(Window w) {
  auto& table = layer().windows;
  auto it = table.find(w);
  return it == table.end() ? nullptr : &it->second;
}

// The window and every descendant, children before their parents. Lock held.
void collectTree(Window w, std::vector<Window>& out) {
  for (Window child : layer().order) {
    Record* r = find(child);
    if (r && r->parent == w) collectTree(child, out);
  }
  out.push_back(w);
}

// Lock held. Keeps the window's own size and adds up the offsets of its ancestors: a child at (5,
// 6) in a parent at (100, 50) lands at (105, 56). A missing window gives an empty rectangle.
Rect screenRectLocked(Window w) {
  Rect rect;
  bool first = true;
  for (Record* r = find(w); r; r = find(r->parent)) {
    if (first) {
      rect = r->rect;
      first = false;
    } else {
      rect.x += r->rect.x;
      rect.y += r->rect.y;
    }
  }
  return rect;
}

// Rectangles that don't meet give a zero width or height instead of a negative one.
Rect intersect(const Rect& a, const Rect& b) {
  std::int32_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  std::int32_t x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The topmost visible window among parent's children (0: the top level)
// that holds the point, and within it the topmost such descendant. Lock held.
Window hitTest(Window parent, std::int32_t x, std::int32_t y) {
  const std::vector<Window>& order = layer().order;
  // The order runs bottom to top, so the reverse scan meets the topmost sibling first. A hidden
  // window is skipped with all its descendants.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Record* r = find(*it);
    if (!r || r->parent != parent || !r->visible) continue;
    Rect rect = r->rect;
    if (!rect.contains(x, y)) continue;
    // The point becomes relative to this window, as its children's rectangles are. Children are
    // tried only for points inside it, which matches how they are clipped when drawn.
    Window inner = hitTest(*it, x - rect.x, y - rect.y);
    return inner != 0 ? inner : *it;
  }
  return 0;
}

// Lock held. originX and originY are the parent's screen corner, and clip is what the ancestors
// leave visible. Pixels are copied before the children are drawn, so children cover their parent.
void composeTree(Window w, const Rect& clip, std::int32_t originX, std::int32_t originY, Frame& frame) {
  Record* r = find(w);
  if (!r || !r->visible) return;
  Rect placed{originX + r->rect.x, originY + r->rect.y, r->rect.width, r->rect.height};
  Rect shown = intersect(clip, placed);
  std::int32_t stride = surfaceStride(r->rect.width);
  for (std::int32_t y = shown.y; y < shown.y + shown.height; y++) {
    // Source rows are stride bytes apart and count from the window's unclipped corner, so a window
    // partly off the left or top starts reading further into its surface.
    const std::uint8_t* row = r->surface.data() + static_cast<std::size_t>(y - placed.y) * stride;
    std::memcpy(&frame.pixels[static_cast<std::size_t>(y) * frame.width + shown.x],
                row + static_cast<std::size_t>(shown.x - placed.x) * 2, static_cast<std::size_t>(shown.width) * 2);
  }
  for (Window child : layer().order) {
    Record* c = find(child);
    if (c && c->parent == w) composeTree(child, shown, placed.x, placed.y, frame);
  }
}

}  // namespace

bool registerWindowClass(const std::string& name, WindowProcedure procedure) {
  if (name.empty() || !procedure) return false;
  std::lock_guard lock(layer().mutex);
  // emplace leaves an existing class untouched, so a second registration can't replace a procedure
  // in use.
  return layer().classes.emplace(name, std::move(procedure)).second;
}

bool windowClassExists(const std::string& name) {
  std::lock_guard lock(layer().mutex);
  return layer().classes.count(name) != 0;
}

Window createWindow(const std::string& className, const std::string& title, Rect rect, Window parent, bool visible) {
  if (!sizeFits(rect)) return 0;
  std::shared_ptr<windows::Queue> owner = windows::currentQueue();
  Window w;
  {
    std::lock_guard lock(layer().mutex);
    if (layer().classes.count(className) == 0 || (parent != 0 && !find(parent))) return 0;
    w = layer().next++;
    layer().windows.emplace(w, Record{className, title, rect, parent, visible, owner, clearSurface(rect)});
    // The end of the order is the top, so a new window starts above its siblings.
    layer().order.push_back(w);
  }
  // Sent after the lock is released, since the procedure may call back into this layer. Its answer
  // is ignored, so it can't refuse the window.
  sendMessage(w, message::kCreate);
  return w;
}

// The teardown runs on the owner's thread; a call from another thread is passed there by sendTask
// and waits. The tree is listed under the lock, which is then dropped for each kDestroy, so the
// handlers can still query their window.
bool destroyWindow(Window w) {
  std::vector<Window> tree;
  bool here;
  {
    std::lock_guard lock(layer().mutex);
    Record* r = find(w);
    if (!r) return false;
    here = r->owner == windows::currentQueue();
    if (here) collectTree(w, tree);
  }
  if (!here) return sendTask(w, [w] { destroyWindow(w); });
  for (Window each : tree) {
    sendMessage(each, message::kDestroy);
    std::lock_guard lock(layer().mutex);
    windows::Layer& l = layer();
    // The record may already be gone if a kDestroy handler destroyed this window itself; the
    // erasures below then do nothing.
    if (Record* r = find(each)) {
      // Taken from the record's owner, since a child may belong to another thread than the root.
      // This must come before the record is erased.
      auto& timers = r->owner->timers;
      timers.erase(
          std::remove_if(timers.begin(), timers.end(), [each](const windows::Timer& t) { return t.window == each; }),
          timers.end());
    }
    l.windows.erase(each);
    l.order.erase(std::remove(l.order.begin(), l.order.end(), each), l.order.end());
    // Clearing these keeps the layer from routing input to a handle that no longer exists.
    if (l.focus == each) l.focus = 0;
    if (l.active == each) l.active = 0;
    if (l.capture == each) l.capture = 0;
  }
  return true;
}

bool windowExists(Window w) {
  std::lock_guard lock(layer().mutex);
  return find(w) != nullptr;
}

std::string windowTitle(Window w) {
  std::lock_guard lock(layer().mutex);
  Record* r = find(w);
  return r ? r->title : std::string();
}

std::string windowClassOf(Window w) {
  std::lock_guard lock(layer().mutex);
  Record* r = find(w);
  return r ? r->className : std::string();
}

bool moveWindow(Window w, Rect rect) {
  if (!sizeFits(rect)) return false;
  std::lock_guard lock(layer().mutex);
  Record* r = find(w);
  if (!r) return false;
  // A move at the same size keeps the drawn pixels; only a new size replaces the buffer.
  if (rect.width != r->rect.width || rect.height != r->rect.height) r->surface = clearSurface(rect);
  r->rect = rect;
  return true;
}

// Sets only this window's flag. Its children keep theirs but vanish with it, as drawing and hit
// testing stop at a hidden parent.
bool showWindow(Window w, bool visible) {
  std::lock_guard lock(layer().mutex);
  Record* r = find(w);
  if (!r) return false;
  r->visible = visible;
  return true;
}

// Order matters only among siblings, so the children needn't be moved along.
bool raiseWindow(Window w) {
  std::lock_guard lock(layer().mutex);
  if (!find(w)) return false;
  auto& order = layer().order;
  order.erase(std::remove(order.begin(), order.end(), w), order.end());
  order.push_back(w);
  return true;
}

Rect windowRect(Window w) {
  std::lock_guard lock(layer().mutex);
  Record* r = find(w);
  return r ? r->rect : Rect{};
}

Rect screenRect(Window w) {
  std::lock_guard lock(layer().mutex);
  return screenRectLocked(w);
}

std::intptr_t defaultProcedure(Window w, std::uint32_t code, std::uintptr_t, std::intptr_t) {
  if (code == message::kClose) destroyWindow(w);
  return 0;
}

// A handle that is gone clears the focus instead of being stored.
void setFocus(Window w) {
  std::lock_guard lock(layer().mutex);
  layer().focus = find(w) ? w : 0;
}

Window focusWindow() {
  std::lock_guard lock(layer().mutex);
  return layer().focus;
}

void setActiveWindow(Window w) {
  std::lock_guard lock(layer().mutex);
  layer().active = find(w) ? w : 0;
}

Window activeWindow() {
  std::lock_guard lock(layer().mutex);
  return layer().active;
}

bool keyIsDown(std::uint32_t virtualKey) {
  std::lock_guard lock(layer().mutex);
  return layer().keysDown.count(virtualKey) != 0;
}

bool postPen(std::uint32_t code, std::int32_t x, std::int32_t y) {
  std::lock_guard lock(layer().mutex);
  windows::Layer& l = layer();
  // A captured pen keeps its window even outside the rectangle, so a drag isn't lost at the edge.
  Window target = code != message::kPenDown && l.capture != 0 ? l.capture : hitTest(0, x, y);
  Record* r = find(target);
  if (!r) return false;
  if (code == message::kPenDown) l.capture = target;
  // Released only after the target was chosen, so the window that got the pen down also gets the
  // up.
  if (code == message::kPenUp) l.capture = 0;
  Rect placed = screenRectLocked(target);
  // During a capture the coordinates can be negative: a window at x 100 and a pen at 90 give -10,
  // which wraps in the unsigned wParam and must be cast back to signed.
  windows::postLocked(*r->owner, Message{target, code, static_cast<std::uintptr_t>(x - placed.x), y - placed.y, {}});
  return true;
}

// draw runs under the layer's non-recursive lock, so it must not call functions here that take it,
// or it deadlocks. The view must not be kept, since a resize replaces the buffer.
bool drawInto(Window w, const std::function<void(SurfaceView)>& draw) {
  std::lock_guard lock(layer().mutex);
  Record* r = find(w);
  if (!r) return false;
  draw(SurfaceView{r->surface.data(), r->rect.width, r->rect.height, surfaceStride(r->rect.width)});
  return true;
}

void composeScreen(Frame& frame) {
  frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
  std::lock_guard lock(layer().mutex);
  Rect screen{0, 0, frame.width, frame.height};
  // Starts only from top-level windows; composeTree reaches the children, which would otherwise be
  // drawn at the wrong origin.
  for (Window w : layer().order) {
    Record* r = find(w);
    if (r && r->parent == 0) composeTree(w, screen, 0, 0, frame);
  }
}

std::intptr_t newShellNotice(ShellNotice notice) {
  std::lock_guard lock(layer().mutex);
  std::intptr_t handle = layer().nextNotice++;
  layer().notices.emplace(handle, std::move(notice));
  return handle;
}

// Copies the notice out and leaves it stored until freeShellNotice. On false, notice is unchanged.
bool readShellNotice(std::intptr_t handle, ShellNotice& notice) {
  std::lock_guard lock(layer().mutex);
  auto it = layer().notices.find(handle);
  if (it == layer().notices.end()) return false;
  notice = it->second;
  return true;
}

// Freeing an unknown or already freed handle does nothing.
void freeShellNotice(std::intptr_t handle) {
  std::lock_guard lock(layer().mutex);
  layer().notices.erase(handle);
}

}  // namespace torv::platform
