// The commands of the input channel, one line each, fields one space apart;
// each line gets one reply: "ok" (with data) or "error <reason>", and an
// error changes nothing.
//
//   key down|up|press <vk>     to the focus window; vk: UP DOWN LEFT RIGHT RETURN
//                              ACTION BACK ESCAPE SHIFT F1-F9 0-9, or a number
//   char <n>                   one UTF-16 unit, decimal or 0x hex
//   text <rest of the line>    one character message per UTF-16 unit
//   pen down|move|up <x> <y>   screen coordinates
//   activate, deactivate       activation of the main window
//   rotate 0|90|180|270        the display's orientation, then a size notice
//   panel show|hide            the soft input panel
//   card add|remove <path>     the storage-card notice
//   help, quit                 help; closing the main window
//   dialog                     "ok none", or "ok yesno|ok "<caption>" "<text>""
//                              (a quote or backslash in them gets a backslash before it)
//   answer yes|no|ok           answers the open box
//   screenshot <host path>     "ok <w> <h>" once the PNG is complete
//   screen                     "ok <w> <h> <rotation 0-3>"
//   sync [ms]                  "ok" once every event word posted so far is taken
//                              and the VM has then waited with nothing to run;
//                              "error timeout" after ms (10000)
//   sleep <ms>                 waits
//   # ...                      a comment: "ok"
#pragma once

#include <string>

#include "platform/event.h"

namespace torv::port {

class InputCommands {
 public:
  std::string execute(const std::string& line);
  // Ends every wait of a command now and later (the channel is closing).
  void cancel() { cancelled_.set(); }

 private:
  bool pause(std::int64_t millis) { return !cancelled_.wait(millis); }
  platform::Event cancelled_{platform::Event::Reset::Manual};
};

}  // namespace torv::port
