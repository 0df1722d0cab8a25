// The executable's own texts, in the form of a language library
// (language_library.h): the resource used when no library can be loaded.
// Generated at build time from texts/en.txt.
#pragma once

#include <cstddef>
#include <cstdint>

namespace torv::port {

extern const std::uint8_t kExecutableTexts[];
extern const std::size_t kExecutableTextsSize;

}  // namespace torv::port
