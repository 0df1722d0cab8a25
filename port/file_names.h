// Device file names as the file port receives them: UTF-16 characters and a
// count, "/" or "\" between parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torv::port {

// Paths of 259 characters or more, and empty ones, are refused.
inline constexpr std::int32_t kMaxPathChars = 258;

// UTF-8 of UTF-16 text; nothing for a null pointer, a negative count or a
// lone surrogate.
std::optional<std::string> utf8Of(const std::uint16_t* chars, std::int32_t count);

// The path as UTF-8 for the device's file system; nothing for a refused
// length, a null pointer or a lone surrogate.
std::optional<std::string> devicePathOf(const std::uint16_t* chars, std::int32_t count);

// UTF-16 of UTF-8 text (an entry name from the file system); nothing when
// the bytes are no valid UTF-8.
std::optional<std::u16string> utf16Of(std::string_view utf8);

// 0 when name is a valid file name of the kind (1 file, 2 folder, 3 filter),
// else -1: 1 to 259 characters, no NUL and no "\", ":" only as the second
// character, "*" only in a filter.
std::int32_t checkFileName(const std::uint16_t* chars, std::int32_t count, std::int32_t kind);

// Whether path lies inside (or is) the folder base, both compared part by
// part after "/" and "\", "." and ".." are resolved and ASCII letters folded
// to one case; other characters must match exactly. A path that cannot be
// resolved counts as inside, so it is given no access.
bool insideFolder(std::u16string_view path, std::u16string_view base);

}  // namespace torv::port
