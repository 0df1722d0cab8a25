// The vibrator, the backlight, host requests, phone calls and the code cache.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "port/device_control.h"
#include "tests/support/scratch_dir.h"

namespace {

using torv::port::deviceStates;
using torv::port::kBacklight;
using torv::port::kVibrator;

// Waits (without an upper bound that matters) until the vibrator stops.
bool stopsWithin(std::chrono::milliseconds limit) {
  // Polls every 5 ms and returns as soon as the vibrator is off, so a generous limit costs time
  // only when the stop does not come. The steady clock keeps the limit right when the wall clock
  // is changed.
  auto end = std::chrono::steady_clock::now() + limit;
  while (deviceStates().vibrating) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(DeviceControl, AZeroVibrationStopsARunningOneAndStartsNothing) {
  EXPECT_EQ(1, KRX_os_vibrate(500));
  EXPECT_TRUE(deviceStates().vibrating);
  // The first vibration has up to 500 ms left here, so the check below sees the effect of the zero
  // and not of time running out.
  EXPECT_EQ(1, KRX_os_vibrate(0));
  EXPECT_FALSE(deviceStates().vibrating);  // stopped before vibrate returned
}

TEST(DeviceControl, TimedVibrationsEndByThemselves) {
  EXPECT_EQ(1, KRX_os_devicePulse(kVibrator, 30));
  EXPECT_TRUE(deviceStates().vibratorActive);
  // A timed vibration reports a positive end; one without end reports -1, as the next test shows.
  EXPECT_GT(deviceStates().vibrateUntil, 0);
  // The pulse lasts 30 ms; the 20 seconds are slack for a busy machine.
  EXPECT_TRUE(stopsWithin(std::chrono::seconds(20)));
  // A pulse of no time leaves the vibrator alone.
  EXPECT_EQ(1, KRX_os_devicePulse(kVibrator, 0));
  EXPECT_FALSE(deviceStates().vibrating);
}

TEST(DeviceControl, SwitchingOnReplacesATimedVibrationWithOneWithoutEnd) {
  EXPECT_EQ(1, KRX_os_devicePulse(kVibrator, 50));
  EXPECT_EQ(1, KRX_os_deviceSetState(kVibrator, 1));
  EXPECT_EQ(-1, deviceStates().vibrateUntil);
  // 200 ms is well past the 50 ms of the replaced pulse. If its timer still counted, the vibrator
  // would be off by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(deviceStates().vibrating);
  EXPECT_EQ(1, KRX_os_deviceSetState(kVibrator, 0));
  EXPECT_FALSE(deviceStates().vibrating);
  EXPECT_FALSE(deviceStates().vibratorActive);
}

TEST(DeviceControl, FlashingTheBacklightKeepsItsState) {
  for (bool on : {true, false}) {
    EXPECT_EQ(1, KRX_os_deviceSetState(kBacklight, on ? 1 : 0));
    // Read after the state was set, so that the flash alone accounts for the one request more.
    std::int32_t requests = deviceStates().backlightRequests;
    EXPECT_EQ(1, KRX_os_devicePulse(kBacklight, -1));
    EXPECT_EQ(requests + 1, deviceStates().backlightRequests);
    EXPECT_EQ(on, deviceStates().backlightOn);
    // The power state runs against the flag: 0 while the backlight is on, 3 while it is off.
    EXPECT_EQ(on ? 0 : 3, deviceStates().backlightPowerState);
  }
}

TEST(DeviceControl, OnlyTheVibratorAndTheBacklightExist) {
  // Ids on either side of the two known ones, and a negative one, get 0 from all three calls, so 0
  // means refused and 1 done.
  for (std::int32_t id : {0, 2, 3, 5, 7, 14, -1}) {
    EXPECT_EQ(0, KRX_os_deviceSetState(id, 1)) << id;
    EXPECT_EQ(0, KRX_os_devicePulse(id, 10)) << id;
    EXPECT_EQ(0, KRX_os_isDeviceControlSupported(id)) << id;
  }
  EXPECT_EQ(1, KRX_os_isDeviceControlSupported(kVibrator));
  EXPECT_EQ(1, KRX_os_isDeviceControlSupported(kBacklight));
}

TEST(DeviceControl, PlatformRequestsReachTheSinkAsCopies) {
  // Passes the length apart from the text, in UTF-16 units. The answer is 9 when the sink took the
  // request and 0 when it was refused or no sink is set.
  auto notify = [](std::int32_t type, const std::u16string& text) {
    return KRX_os_notifyAmsEvent(type, 0, reinterpret_cast<const std::uint16_t*>(text.data()),
                                 static_cast<std::int32_t>(text.size()));
  };
  torv::port::setHostRequestSink({});
  EXPECT_EQ(0, notify(10, u"tel:123"));  // no main window yet
  std::vector<std::u16string> received;
  torv::port::setHostRequestSink([&received](std::u16string text) { received.push_back(std::move(text)); });
  std::u16string text = u"https://example.org/";
  EXPECT_EQ(9, notify(10, u"tel:+4912345"));
  EXPECT_EQ(9, notify(10, u"http://x"));
  EXPECT_EQ(9, notify(10, text));
  // Changes the caller's buffer after the call. The list compared at the end must still start with
  // "h", which shows that the sink received its own string.
  text[0] = u'X';
  // Refused in turn: a scheme that is not taken, "tel" without its colon, and a good address under
  // another event type.
  EXPECT_EQ(0, notify(10, u"ftp://x"));
  EXPECT_EQ(0, notify(10, u"tel"));
  EXPECT_EQ(0, notify(3, u"tel:1"));
  // The sink holds a reference to a local vector, so it has to be removed before the test returns.
  torv::port::setHostRequestSink({});
  EXPECT_EQ((std::vector<std::u16string>{u"tel:+4912345", u"http://x", u"https://example.org/"}), received);
}

TEST(DeviceControl, APhoneCallIsOneLineOnStandardError) {
  torv::testing::ScratchDir dir;
  std::fflush(stderr);
  // Keeps a second descriptor for standard error, so that number 2 can point at the capture file
  // and be put back. The flush before it keeps earlier text out of the capture.
  int saved = dup(2);
  std::FILE* capture = std::fopen(dir.file("err").c_str(), "w");
  ASSERT_TRUE(capture);
  dup2(fileno(capture), 2);
  std::u16string number = u"+49 30\n123\u00e9";
  std::int32_t answer = KRX_os_phoneCall(reinterpret_cast<const std::uint16_t*>(number.data()),
                                         static_cast<std::int32_t>(number.size()));
  // Standard error is restored before the first check, and closing the capture flushes it before
  // it is read.
  dup2(saved, 2);
  close(saved);
  std::fclose(capture);
  EXPECT_EQ(0, answer);
  // The line feed inside the number comes out as "?", which keeps the call on one line, and U+00E9
  // becomes the two UTF-8 bytes C3 A9.
  EXPECT_EQ("torv: phone call: +49 30?123\xc3\xa9\n", dir.read("err"));
}

TEST(DeviceControl, SynchronisedCodeRuns) {
  // The page is writable and executable at once, so the code can be rewritten in place between two
  // calls.
  void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, page);
  auto* code = static_cast<std::uint32_t*>(page);
  // Both rounds use the same address. After the first has run, the processor may still hold "mov
  // r0, #7" in its instruction cache, and the second returns 42 only if the sync made the new
  // instruction visible. Both values fit the eight-bit immediate of mov.
  for (std::uint32_t value : {7u, 42u}) {
    code[0] = 0xE3A00000u | value;  // mov r0, #value
    code[1] = 0xE12FFF1Eu;          // bx lr
    KRX_os_syncCodeCache(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(page)), 8);
    EXPECT_EQ(static_cast<int>(value), reinterpret_cast<int (*)()>(page)());
  }
  KRX_os_syncCodeCache(0, 8);            // refused: nothing happens
  // 0xFFFFFFF0 + 64 is 0x100000030, which does not fit in 32 bits and would wrap to 0x30.
  KRX_os_syncCodeCache(0xFFFFFFF0u, 64);  // wraps round: refused
  munmap(page, 4096);
}

}  // namespace

TEST(DeviceControl, TheManagersScreenDecidesWhetherTheSoftKeysGoToJava) {
  // Event type 19 carries the number of the manager's screen in its second argument and needs no
  // text.
  auto screen = [](std::int32_t mode) { return KRX_os_notifyAmsEvent(19, mode, nullptr, 0); };
  torv::port::setInputChannelOpen(false);
  // The answer is 0, yet the screen is noted all the same: the next line finds the soft keys with
  // the manager.
  EXPECT_EQ(0, screen(15));  // no keys can come to answer it
  EXPECT_TRUE(torv::port::managerTakesSoftKeys());
  torv::port::setInputChannelOpen(true);
  // The questions and prompts take them; the list, the ending notice and no screen do not.
  for (std::int32_t mode : {3, 5, 11, 14, 15, 17, 18}) {
    EXPECT_EQ(1, screen(mode)) << mode;
    EXPECT_TRUE(torv::port::managerTakesSoftKeys()) << mode;
  }
  for (std::int32_t mode : {0, 1, 2, 13}) {
    EXPECT_EQ(1, screen(mode)) << mode;
    EXPECT_FALSE(torv::port::managerTakesSoftKeys()) << mode;
  }
  // The channel state outlives the test, so it is closed again for whatever runs next.
  torv::port::setInputChannelOpen(false);
}
