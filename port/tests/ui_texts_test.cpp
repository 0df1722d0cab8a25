// The host requests' boxes in the user's language: run with LANGUAGE=de,
// beside the runtime's German library, they say its texts rather than
// the English ones.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/window.h"
#include "port/input_commands.h"
#include "port/main_window.h"
#include "port/ui_thread.h"

namespace {

using namespace torv::port;
using namespace std::chrono_literals;

// The post only queues the request, so the box is polled every 5 ms for about five seconds; on a
// timeout the reply stays "ok none" and the caller's comparison fails.
std::string boxAfter(InputCommands& commands, std::u16string request) {
  EXPECT_TRUE(torv::platform::postMessage(uiState().mainWindow, kHostRequest, keepHostText(std::move(request))));
  std::string reply;
  for (int i = 0; i < 1000 && (reply = commands.execute("dialog")) == "ok none"; i++) std::this_thread::sleep_for(5ms);
  return reply;
}

TEST(UiTexts, HostRequestBoxesSayTheUsersLanguage) {
  setBrowser("");
  startUiThread();
  InputCommands commands;
  EXPECT_EQ(boxAfter(commands, u"tel:+1"), "ok yesno \"Anrufen ?\" \"+1\"");
  EXPECT_EQ(commands.execute("answer no"), "ok");
  // The literal is split after \x96 because a hex escape takes in every hex digit that follows,
  // and the f of "ffnen" is one.
  EXPECT_EQ(boxAfter(commands, u"http://h/"), "ok yesno \"\xC3\x96" "ffnen URL ?\" \"http://h/\"");
  EXPECT_EQ(commands.execute("answer yes"), "ok");
  std::string reply;
  // The second box opens only after the yes was handled, so it is polled for too, without a new
  // request.
  for (int i = 0; i < 1000 && (reply = commands.execute("dialog")) == "ok none"; i++) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(reply, "ok ok \"Fehler\" \"Der Browser konnte nicht gestartet werden\"") << "no browser";
  EXPECT_EQ(commands.execute("answer ok"), "ok");
  stopUiThread();
}

}  // namespace
