// The user's user-interface language, as the device would report it: a
// language id (0x0409 US English, 0x0807 Swiss German, ...) taken from the
// POSIX locale names of the environment.
#pragma once

#include <cstdint>
#include <string_view>

namespace torv::platform {

// The stand-in system's own language, reported when the environment names
// none or one this table does not know.
inline constexpr std::uint16_t kDefaultUiLanguage = 0x0409;

// The id of a POSIX locale name ("de_CH.UTF-8", "pt_BR", "fr", "C"): the
// language and region, or the language's main region when the region is
// unknown or missing; kDefaultUiLanguage for anything else.
std::uint16_t languageIdForLocaleName(std::string_view name);

// The first of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG
// that is set and not empty, by languageIdForLocaleName.
std::uint16_t userUiLanguage();

}  // namespace torv::platform
