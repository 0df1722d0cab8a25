#include "platform/message_box.h"

#include <algorithm>

#include "platform/window_internal.h"

namespace torv::platform {

using windows::Box;
using windows::layer;

BoxAnswer messageBox(Window, const std::string& text, const std::string& caption, BoxStyle style) {
  auto box = std::make_shared<Box>(Box{style, caption, text, std::nullopt, windows::currentQueue()});
  {
    std::lock_guard lock(layer().mutex);
    layer().boxes.push_back(box);
  }
  // The box's own loop: every message of the thread is handled while it is
  // open; an answer arrives as a thread message that wakes it.
  Message m;
  bool quit = false;
  for (;;) {
    {
      std::lock_guard lock(layer().mutex);
      if (box->answer) break;
    }
    if (!getMessage(m)) {
      quit = true;
      break;
    }
    dispatchMessage(m);
  }
  BoxAnswer answer;
  {
    std::lock_guard lock(layer().mutex);
    auto& boxes = layer().boxes;
    boxes.erase(std::remove(boxes.begin(), boxes.end(), box), boxes.end());
    answer = quit ? BoxAnswer::No : *box->answer;
  }
  if (quit) postQuitMessage();  // for the loops outside the box
  return answer;
}

std::optional<OpenBox> openBox() {
  std::lock_guard lock(layer().mutex);
  for (auto it = layer().boxes.rbegin(); it != layer().boxes.rend(); ++it) {
    if (!(*it)->answer) return OpenBox{(*it)->style, (*it)->caption, (*it)->text};
  }
  return std::nullopt;
}

bool answerBox(BoxAnswer answer) {
  std::lock_guard lock(layer().mutex);
  for (auto it = layer().boxes.rbegin(); it != layer().boxes.rend(); ++it) {
    Box& box = **it;
    if (box.answer) continue;
    bool fits = box.style == BoxStyle::YesNo ? answer != BoxAnswer::Ok : answer == BoxAnswer::Ok;
    if (!fits) return false;
    box.answer = answer;
    windows::postLocked(*box.queue, Message{});
    return true;
  }
  return false;
}

}  // namespace torv::platform
