// The least of the native UI layer that the UI thread needs before that
// layer exists: its form window (class "Torv_NativeUI", unshown, over the
// work area), whose loop is the UI thread's message loop, and the install
// URL that a later instance hands over as the window's copy data.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/event.h"
#include "platform/window.h"

namespace torv::port {

inline constexpr const char* kFormWindowClass = "Torv_NativeUI";
inline constexpr std::uint32_t kInstallUrlData = 0x8002;

// The application manager's install request: the URL, and whether it is
// taken as a descriptor (it ends with ".jad") rather than an archive.
using InstallRequestHandler = std::function<void(const std::string& url, bool descriptor)>;
void setInstallRequestHandler(InstallRequestHandler handler);

// The UI thread's body once the main window exists: makes the form window,
// signals started and runs the loop until a quit.
void runFormWindowLoop(platform::Event& started);
void destroyFormWindow();
platform::Window formWindow();

// The URL of copy data (up to its first zero, which may be missing), with
// a leading "wsp://" made "http://"; nothing when it is empty.
std::optional<std::string> installUrlOf(const void* data, std::uint32_t size);
// Hands a later instance's install URL to the form window (any thread);
// false when no form window took it.
bool sendInstallUrl(const std::string& url);

}  // namespace torv::port
