// The device's image key: the secret under which compiled images carry
// their integrity code. 32 bytes drawn from the operating system's random
// source the first time a key is asked for, then kept in a file outside the
// device root, so that no Java path (all of which resolve inside the root)
// can read or replace it:
//   TORV_IMAGE_KEY, else $XDG_STATE_HOME/torv/image.key, else
//   $HOME/.local/state/torv/image.key
// The file is created with mode 0600 and never replaced; a key file that is
// not a regular file of exactly 32 bytes, or that lies inside the device
// root, is refused, and then no image can be written or loaded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace torv::port {

using ImageKey = std::array<std::uint8_t, 32>;

// Where the key file is kept, from the environment; empty when no absolute
// path can be had.
std::string imageKeyPath();

// The key in keyFile, made (with its directories) when the file is missing.
// Nothing, with the reason in error, for a refused or unreadable file.
std::optional<ImageKey> loadImageKey(const std::string& keyFile, const std::string& deviceRoot, std::string& error);

// Records the device root the key file must stay out of; the key itself is
// loaded on the first request (KRX_os_imageKey).
void installImageKeyRoot(const std::string& deviceRoot);

}  // namespace torv::port
