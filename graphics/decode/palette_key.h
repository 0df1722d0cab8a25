// A palette's transparent entry made unique: its RGB565 pixel becomes the
// buffer's colour key, so an opaque entry with the same pixel would vanish
// with it. The entry is moved to the nearest colour whose pixel no opaque
// entry has.
#pragma once

#include <cstdint>
#include <span>

namespace torv::graphics {

// Entries are 0x00RRGGBB; opaque[i] says whether entry i stays opaque (the
// key entry's own flag is ignored). Answers the colour for entry key: its
// own when no opaque entry shares its pixel, else the first unique candidate
// of the search (+1 blue, +1 green, +1 red, -1 blue, ... then all three
// channels moved together), else its own.
std::uint32_t uniqueKeyColor(std::span<const std::uint32_t> palette, std::span<const bool> opaque, std::size_t key);

}  // namespace torv::graphics
