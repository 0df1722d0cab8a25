/*
 * Runs the window through which the UI thread pumps its messages, and passes an install URL from
 * one instance to another as copy data. The sender packs the URL with its final zero; the window
 * procedure decodes it, classifies it by its ending and calls the installed handler. The window
 * handle is atomic and the handler sits behind a mutex, so other threads can read the one and
 * replace the other while the loop runs.
 */
#include "port/form_window.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "port/display.h"

namespace torv::port {

namespace {

std::atomic<platform::Window> form{0};

struct Handler {
  std::mutex mutex;
  InstallRequestHandler install;
};

Handler& handler() {
  // Allocated once and never deleted, so the mutex outlives static destruction at exit.
  static Handler* instance = new Handler();
  return *instance;
}

std::intptr_t formProcedure(platform::Window window, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) {
  if (code == platform::message::kCopyData && lParam != 0) {
    const auto* copy = reinterpret_cast<const platform::CopyData*>(lParam);
    // Zero tells sendInstallUrl that the data was not taken; it accepts a reply of 1 alone.
    if (copy->code != kInstallUrlData) return 0;
    std::optional<std::string> url = installUrlOf(copy->data, copy->size);
    if (!url) return 0;
    // The handler is copied under the lock and called after its release, so that it may itself
    // call setInstallRequestHandler without a deadlock.
    InstallRequestHandler install;
    {
      std::lock_guard lock(handler().mutex);
      install = handler().install;
    }
    // The length test comes first because size() - 4 would wrap for a shorter URL. The match is
    // case-sensitive: "a.JAD" counts as an archive.
    bool descriptor = url->size() >= 4 && url->compare(url->size() - 4, 4, ".jad") == 0;
    if (install) install(*url, descriptor);
    return 1;
  }
  if (code == platform::message::kDestroy) form = 0;
  return platform::defaultProcedure(window, code, wParam, lParam);
}

}  // namespace

void setInstallRequestHandler(InstallRequestHandler install) {
  std::lock_guard lock(handler().mutex);
  handler().install = std::move(install);
}

void runFormWindowLoop(platform::Event& started) {
  if (!platform::windowClassExists(kFormWindowClass)) platform::registerWindowClass(kFormWindowClass, formProcedure);
  // The work area is the whole screen until a menu bar takes part of it.
  ScreenState screen = currentScreen();
  form = platform::createWindow(kFormWindowClass, "", {0, 0, screen.width, screen.height}, 0, false);
  started.set();
  platform::runMessageLoop();
  form = 0;
}

void destroyFormWindow() {
  // The exchange gives the handle to one caller only, so two calls cannot destroy the same window
  // twice.
  platform::Window w = form.exchange(0);
  if (w != 0) platform::destroyWindow(w);
}

platform::Window formWindow() { return form.load(); }

std::optional<std::string> installUrlOf(const void* data, std::uint32_t size) {
  if (data == nullptr || size == 0) return std::nullopt;
  const char* bytes = static_cast<const char*>(data);
  // strnlen stops at size when the zero is missing, so nothing past the copy data is read.
  std::string url(bytes, strnlen(bytes, size));
  if (url.empty()) return std::nullopt;
  if (url.rfind("wsp://", 0) == 0) url.replace(0, 6, "http://");
  return url;
}

bool sendInstallUrl(const std::string& url) {
  platform::Window w = form.load();
  if (w == 0) return false;
  platform::CopyData copy{kInstallUrlData, url.c_str(), static_cast<std::uint32_t>(url.size() + 1)};
  return platform::sendMessage(w, platform::message::kCopyData, 0, reinterpret_cast<std::intptr_t>(&copy)) == 1;
}

}  // namespace torv::port
