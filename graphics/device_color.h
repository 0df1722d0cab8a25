// The device pixel of a Graphics colour, by display depth: RGB565 from 8 bits
// up, greenish LCD greys below.
#pragma once

#include <cstdint>

namespace torv::graphics {

// The pixel value setColor, setGrayScale and the state reset store. With
// grayGiven the grey level is taken as given, else it is weighed from the
// colour. Depths below 8 other than 1, 2 and 4 give pixel 0.
std::uint16_t devicePixelOfColor(std::uint32_t color, std::int32_t gray, bool grayGiven, std::int32_t depth);

// getDisplayColor: the colour as a 16-bit display shows it.
std::uint32_t displayColor(std::uint32_t color);

}  // namespace torv::graphics
