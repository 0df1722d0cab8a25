// Modal message boxes. The stand-in draws none: an open box is read and
// answered from outside (the input channel), while the box's thread keeps
// handling its messages.
#pragma once

#include <optional>
#include <string>

#include "platform/window.h"

namespace torv::platform {

enum class BoxStyle { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

struct OpenBox {
  BoxStyle style;
  std::string caption, text;  // UTF-8
};

// Runs a modal loop on the calling thread until the box is answered. A quit
// ends it with No and stays pending for the loops outside it.
BoxAnswer messageBox(Window owner, const std::string& text, const std::string& caption, BoxStyle style);
// The innermost open box, if any.
std::optional<OpenBox> openBox();
// Answers the innermost open box: Yes or No for a yes/no box, Ok for the
// other; false when no box is open or the answer does not fit it.
bool answerBox(BoxAnswer answer);

}  // namespace torv::platform
