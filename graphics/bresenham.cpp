/*
 * Replaces a step-by-step line walk with one division per query: mulAddDivide splits the product
 * to fit 64 bits, and the walk reads the quotient as its position and the remainder as its error.
 */
#include "graphics/bresenham.h"

namespace torv::graphics {

QuotientRemainder mulAddDivide(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  // a·b + c = (a·bHigh)·2^16 + a·bLow + c; every partial product stays below 2^52.
  std::uint64_t high = a * (b >> 16);
  std::uint64_t q1 = high / d, r1 = high % d;
  std::uint64_t rest = (r1 << 16) + a * (b & 0xFFFFu) + c;
  return {(q1 << 16) + rest / d, rest % d};
}

std::uint64_t BresenhamWalk::minorAt(std::uint64_t k) const {
  if (major == 0) return 0;
  return mulAddDivide(2 * minor, k, major, 2 * major).quotient;
}

std::int64_t BresenhamWalk::errorAt(std::uint64_t k) const {
  if (major == 0) return 0;
  // With major 5, minor 2 and k 1 the remainder is 9, so the error is 9 + 4 - 10 = 3.
  std::uint64_t r = mulAddDivide(2 * minor, k, major, 2 * major).remainder;
  return static_cast<std::int64_t>(r + 2 * minor) - static_cast<std::int64_t>(2 * major);
}

std::uint64_t BresenhamWalk::firstStepReaching(std::uint64_t t) const {
  if (t == 0) return 0;
  if (minor == 0 || t > minor) return kNever;
  // The least k with 2·minor·k + major >= 2·major·t.
  return mulAddDivide(2 * major, t - 1, major + 2 * minor - 1, 2 * minor).quotient;
}

}  // namespace torv::graphics
