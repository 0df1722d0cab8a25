// Files that ship beside the executable (language libraries): found in the
// folder of the running program, not in the device's file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torv::platform {

// The folder of the running executable (no trailing slash), nothing when the
// system does not say.
std::optional<std::string> executableFolder();

// The whole content of the regular file name (a plain file name: no '/',
// not "." or "..") in folder; nothing when it is missing, unreadable, not a
// regular file or larger than maxBytes.
std::optional<std::vector<std::uint8_t>> readFileIn(const std::string& folder, std::string_view name,
                                                    std::size_t maxBytes);

}  // namespace torv::platform
