// The device's MIDP key vocabulary: key codes of game actions and special
// keys, game actions of key codes, and key names. Positive key codes are the
// characters of the phone keys, negative ones the special keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace torv::graphics {

// Numbers of the port's special keys, asked of keyCodeFor beside the game actions.
namespace special_key {
inline constexpr std::int32_t kUp = 100;
inline constexpr std::int32_t kDown = 101;
inline constexpr std::int32_t kLeft = 102;
inline constexpr std::int32_t kRight = 103;
inline constexpr std::int32_t kSelect = 104;
inline constexpr std::int32_t kLeftSoft = 105;
inline constexpr std::int32_t kRightSoft = 106;
inline constexpr std::int32_t kEnd = 107;
inline constexpr std::int32_t kClear = 108;
}  // namespace special_key

// The key code of a game action or special-key number; 0 for any other code.
std::int32_t keyCodeFor(std::int32_t code);
// The game action of a key code: 0 for a key without one, -1 for a key code
// the device does not have.
std::int32_t gameActionOf(std::int32_t keyCode);
// The name of a key code; nothing for a key code the device does not have.
std::optional<std::string_view> keyNameOf(std::int32_t keyCode);

}  // namespace torv::graphics
