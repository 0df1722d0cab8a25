/*
 * Maps a POSIX locale name, passed in or picked from the environment, to a numeric language id
 * through one constant table. userUiLanguage picks the variable, and languageIdForLocaleName
 * splits the name, evens out its case and scans the table, so both share the same fallback id.
 * Nothing is cached: a call reads the environment afresh, so no other thread may be changing it
 * meanwhile.
 */
#include "platform/user_language.h"

#include <cstdlib>
#include <string>

namespace torv::platform {

namespace {

// Rows must keep the stated letter case, since the lookup converts the name's parts to it and then
// compares exactly.
struct LanguageRegion {
  const char* language;  // ISO 639 code, lower case
  const char* region;    // ISO 3166 code, upper case; "" is the language's main region
  std::uint16_t id;
};

// The languages the runtime has locales for, with the regions their ids
// tell apart; every other language is reported as the default.
constexpr LanguageRegion kLanguages[] = {
    {"en", "", 0x0409},   {"en", "US", 0x0409}, {"en", "GB", 0x0809},
    {"fr", "", 0x040C},   {"fr", "FR", 0x040C}, {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C},
    {"fr", "CH", 0x100C}, {"fr", "LU", 0x140C}, {"fr", "MC", 0x180C},
    {"de", "", 0x0407},   {"de", "DE", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0C07},
    {"de", "LU", 0x1007}, {"de", "LI", 0x1407},
    {"it", "", 0x0410},   {"it", "IT", 0x0410}, {"it", "CH", 0x0810},
    {"nb", "", 0x0414},   {"no", "", 0x0414},   {"nn", "", 0x0814},
    {"nl", "", 0x0413},   {"nl", "NL", 0x0413}, {"nl", "BE", 0x0813},
    {"sv", "", 0x041D},   {"sv", "SE", 0x041D}, {"sv", "FI", 0x081D},
    {"da", "", 0x0406},
    {"es", "", 0x0C0A},   {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A}, {"es", "GT", 0x100A},
    {"es", "CR", 0x140A}, {"es", "PA", 0x180A}, {"es", "DO", 0x1C0A}, {"es", "VE", 0x200A},
    {"es", "CO", 0x240A}, {"es", "PE", 0x280A}, {"es", "AR", 0x2C0A}, {"es", "EC", 0x300A},
    {"es", "CL", 0x340A}, {"es", "UY", 0x380A}, {"es", "PY", 0x3C0A}, {"es", "BO", 0x400A},
    {"es", "SV", 0x440A}, {"es", "HN", 0x480A}, {"es", "NI", 0x4C0A}, {"es", "PR", 0x500A},
    {"ru", "", 0x0419},
    {"zh", "", 0x0804},   {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04},
    {"zh", "SG", 0x1004}, {"zh", "MO", 0x1404},
    {"pt", "", 0x0816},   {"pt", "PT", 0x0816}, {"pt", "BR", 0x0416},
    {"ko", "", 0x0412},   {"ja", "", 0x0411},   {"cs", "", 0x0405},   {"el", "", 0x0408},
    {"pl", "", 0x0415},   {"fi", "", 0x040B},   {"hu", "", 0x040E},   {"ro", "", 0x0418},
    {"sk", "", 0x041B},   {"tr", "", 0x041F},   {"ca", "", 0x0403},
};

// Changes ASCII letters only, so the result doesn't depend on the process's C locale as tolower's
// would.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Treats an empty variable like an unset one, so the caller moves on to the next. The pointer
// refers to the environment's own storage.
const char* nonEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] != '\0' ? value : nullptr;
}

}  // namespace

// "de_ch.UTF-8" is cut to "de_ch", split into "de" and "CH", and gives 0x0807. "de_XX" matches no
// region and gives the main 0x0407; "C" matches no language and gives the default.
std::uint16_t languageIdForLocaleName(std::string_view name) {
  // language[_region][.codeset][@modifier]
  name = name.substr(0, name.find_first_of(".@"));
  std::size_t separator = name.find_first_of("_-");
  std::string language = lowerAscii(name.substr(0, separator));
  std::string region = separator == std::string_view::npos ? std::string() : upperAscii(name.substr(separator + 1));
  // 0 can mean "language not found" because no row has that id.
  std::uint16_t mainRegion = 0;
  for (const LanguageRegion& entry : kLanguages) {
    if (language != entry.language) continue;
    if (region == entry.region) return entry.id;
    // Only remembered, not returned, because a later row may still match the region exactly.
    if (entry.region[0] == '\0') mainRegion = entry.id;
  }
  return mainRegion != 0 ? mainRegion : kDefaultUiLanguage;
}

std::uint16_t userUiLanguage() {
  if (const char* list = nonEmpty("LANGUAGE")) {
    std::string_view entries(list);
    // Leading colons are skipped: ":fr:de" yields "fr". A list of colons alone falls through to
    // the other variables.
    std::size_t start = entries.find_first_not_of(':');
    if (start != std::string_view::npos) {
      std::string_view first = entries.substr(start);
      return languageIdForLocaleName(first.substr(0, first.find(':')));
    }
  }
  // The first variable with a value decides, even if its language is unknown: LC_ALL=C gives the
  // default without a look at LANG.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = nonEmpty(variable)) return languageIdForLocaleName(value);
  }
  return kDefaultUiLanguage;
}

}  // namespace torv::platform
