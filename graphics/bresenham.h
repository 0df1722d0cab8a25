// The integer line walk in closed form, so that a walk can be entered at any
// step without stepping through the ones before it. Lengths come from 32-bit
// coordinates, so they reach 2^32 - 1 and their products need care.
#pragma once

#include <cstdint>

namespace torv::graphics {

// floor((a * b + c) / d) and its remainder for a, c < 2^34, b < 2^33 and
// 0 < d <= 2^34, without 128-bit arithmetic.
struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};
QuotientRemainder mulAddDivide(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d);

// A walk of `major` steps along its major axis that takes `minor` steps along
// the other (minor <= major < 2^32). The error starts at 2·minor − major; at
// each step it grows by 2·minor while negative, else the minor coordinate
// steps and it grows by 2·(minor − major).
struct BresenhamWalk {
  std::uint64_t major;
  std::uint64_t minor;

  // Minor steps taken after k major steps: floor((2·minor·k + major) / (2·major)).
  std::uint64_t minorAt(std::uint64_t k) const;
  // The error term at step k, before its decision.
  std::int64_t errorAt(std::uint64_t k) const;
  // The first step at which minorAt reaches t; kNever when it never does.
  std::uint64_t firstStepReaching(std::uint64_t t) const;

  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
};

}  // namespace torv::graphics
