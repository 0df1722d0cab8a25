// The window layer's benchmark (bench/window.sh), each figure beside its
// anchor from the same process: a send from one thread to a window of
// another and back against a condition-variable ping-pong between the same
// two threads; a 240 x 320 screenshot against libpng writing the same
// pixels (already 8-bit RGB) from C. Best of five alternating rounds.
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "platform/screenshot.h"
#include "platform/window.h"

namespace {

using namespace torv::platform;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The other thread: answers ping-pongs, or runs a window's loop.
struct Peer {
  std::mutex mutex;
  std::condition_variable changed;
  int turn = 0;  // odd: the peer's move
  int mode = 0;  // 1 ping-pong, 2 window loop, 3 end
  Window window = 0;
  Event ready{Event::Reset::Automatic};
  std::thread thread;

  void run() {
    registerWindowClass("Bench", [](Window w, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) {
      if (code == message::kUser) return static_cast<std::intptr_t>(wParam) + 1;
      if (code == message::kClose) postQuitMessage();
      return defaultProcedure(w, code, wParam, lParam);
    });
    window = createWindow("Bench", "bench", {0, 0, 1, 1}, 0, false);
    ready.set();
    for (;;) {
      std::unique_lock lock(mutex);
      changed.wait(lock, [this] { return mode != 0; });
      int m = mode;
      mode = 0;
      if (m == 3) return;
      if (m == 2) {
        lock.unlock();
        runMessageLoop();
        ready.set();
        continue;
      }
      // Ping-pong until the sender sets the turn to -1.
      for (;;) {
        changed.wait(lock, [this] { return turn % 2 == 1 || turn < 0; });
        if (turn < 0) break;
        turn++;
        changed.notify_all();
      }
      ready.set();
    }
  }
  void start(int m) {
    std::lock_guard lock(mutex);
    mode = m;
    turn = 0;
    changed.notify_all();
  }
};

double pingPong(Peer& peer, int n) {
  peer.start(1);
  auto start = Clock::now();
  std::unique_lock lock(peer.mutex);
  for (int i = 0; i < n; i++) {
    peer.turn++;
    peer.changed.notify_all();
    peer.changed.wait(lock, [&] { return peer.turn % 2 == 0; });
  }
  double s = seconds(start);
  peer.turn = -1;
  peer.changed.notify_all();
  lock.unlock();
  peer.ready.wait(kWaitForever);
  return s / n;
}

double sends(Peer& peer, int n) {
  peer.start(2);
  auto start = Clock::now();
  for (int i = 0; i < n; i++) {
    if (sendMessage(peer.window, message::kUser, static_cast<std::uintptr_t>(i)) != i + 1) std::abort();
  }
  double s = seconds(start);
  postQuitTo(peer.window);
  peer.ready.wait(kWaitForever);
  return s / n;
}

// libpng from C over rows that are already 8-bit RGB: the anchor.
double plainPng(const std::string& path, std::vector<png_bytep>& rows, int width, int height) {
  auto start = Clock::now();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return seconds(start);
}

}  // namespace

int main() {
  Peer peer;
  peer.thread = std::thread([&peer] { peer.run(); });
  peer.ready.wait(kWaitForever);
  const int kTrips = 20000;
  double bestPing = 1e9, bestSend = 1e9;
  for (int r = 0; r < kRounds; r++) {
    bestPing = std::min(bestPing, pingPong(peer, kTrips));
    bestSend = std::min(bestSend, sends(peer, kTrips));
  }
  peer.start(3);
  peer.thread.join();
  std::printf("send round trip: %.2f us, condition-variable ping-pong %.2f us: %.2f x (goal 2 x at most)\n",
              bestSend * 1e6, bestPing * 1e6, bestSend / bestPing);

  // A screen with some of everything: gradients, edges and flat areas.
  Frame frame;
  frame.width = 240;
  frame.height = 320;
  frame.pixels.resize(240 * 320);
  for (int y = 0; y < 320; y++) {
    for (int x = 0; x < 240; x++) {
      frame.pixels[y * 240 + x] = y < 100 ? static_cast<std::uint16_t>(x * 273 + y * 31) : y < 200 ? 0xFFFF : 0x8410;
    }
  }
  std::vector<png_byte> rgb(240 * 320 * 3);
  for (std::size_t i = 0; i < frame.pixels.size(); i++) widen565(frame.pixels[i], &rgb[i * 3]);
  std::vector<png_bytep> rows(320);
  for (int y = 0; y < 320; y++) rows[y] = &rgb[y * 240 * 3];
  const char* dir = std::getenv("TMPDIR");
  std::string base = std::string(dir ? dir : "/tmp") + "/torv-bench-" + std::to_string(getpid());
  double bestShot = 1e9, bestPlain = 1e9;
  for (int r = 0; r < kRounds; r++) {
    auto start = Clock::now();
    std::string error;
    if (!writeScreenshot(base + "-shot.png", frame, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    bestShot = std::min(bestShot, seconds(start));
    bestPlain = std::min(bestPlain, plainPng(base + "-plain.png", rows, 240, 320));
  }
  std::remove((base + "-shot.png").c_str());
  std::remove((base + "-plain.png").c_str());
  std::printf("240x320 screenshot: %.2f ms, libpng from C %.2f ms: %.2f x (goal 1.5 x at most)\n", bestShot * 1e3,
              bestPlain * 1e3, bestShot / bestPlain);
  return 0;
}
