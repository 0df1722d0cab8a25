/*
 * Turns the user's UI language into a row of kLocales and answers text lookups from one language
 * library chosen by that row. The first text() call loads the module, and loading publishes the
 * locale first, so callers need no set-up order. Two once-flags keep both steps to a single
 * successful run, even with several threads asking. The module then stays as it is for the life of
 * the object.
 */
#include "port/locale.h"

#include <cstdio>

#include "platform/output.h"
#include "platform/program_files.h"
#include "platform/user_language.h"
#include "port/executable_texts.h"

namespace torv::port {

namespace {

// Index order is part of the interface: a locale index names its row.
constexpr Locale kLocales[kLocaleCount] = {
    {0x0409, "en-US"}, {0x040C, "fr-FR"}, {0x0407, "de-DE"}, {0x0410, "it-IT"}, {0x0414, "no-NO"},
    {0x0413, "nl-NL"}, {0x041D, "sv-SE"}, {0x0406, "da-DK"}, {0x0C0A, "es-ES"}, {0x0419, "ru-RU"},
    {0x0804, "zh-CN"}, {0x0404, "zh-TW"}, {0x0816, "pt-PT"}, {0x0412, "ko-KR"}, {0x0411, "ja-JP"},
    {0x0405, "cs-CZ"}, {0x0408, "el-GR"}, {0x0415, "pl-PL"}, {0x040B, "fi-FI"}, {0x040E, "hu-HU"},
    {0x0418, "ro-RO"}, {0x041B, "sk-SK"}, {0x041F, "tr-TR"}, {0x0403, "ca-CA"},
};

// Ids are decimal here and hexadecimal in kLocales: 1031 is 0x0407, German, and gets index 2,
// "de-DE"; 2055, Swiss German, gets the same row. An index must stay below kLocaleCount, since it
// is used unchecked to read kLocales.
struct LanguageMapping {
  std::uint16_t uiLanguage;
  std::uint8_t index;
};

// User UI languages by id, and the locale each one gets.
constexpr LanguageMapping kMappings[] = {
    {1036, 1},   {2060, 1},   {3084, 1},   {4108, 1},   {5132, 1},   {6156, 1},   {1031, 2},   {2055, 2},
    {3079, 2},   {4103, 2},   {5127, 2},   {1040, 3},   {2064, 3},   {1044, 4},   {2068, 4},   {1043, 5},
    {2067, 5},   {1053, 6},   {2077, 6},   {1030, 7},   {1034, 8},   {2058, 8},   {3082, 8},   {4106, 8},
    {5130, 8},   {6154, 8},   {7178, 8},   {8202, 8},   {9226, 8},   {10250, 8},  {11274, 8},  {12298, 8},
    {13322, 8},  {14346, 8},  {15370, 8},  {16394, 8},  {17418, 8},  {18442, 8},  {19466, 8},  {20490, 8},
    {1049, 9},   {2052, 10},  {3076, 10},  {4100, 10},  {5124, 10},  {1028, 11},  {1046, 12},  {2070, 12},
    {1042, 13},  {1041, 14},  {1029, 15},  {1032, 16},  {1045, 17},  {1035, 18},  {1038, 19},  {1048, 20},
    {1051, 21},  {1055, 22},  {1027, 23},
};

bool acceptedCategory(std::int32_t category) {
  return category == 2 || category == 3 || category == 4 || category == 6 || category == 7;
}

}  // namespace

// The index is not checked, so the -1 that localeIndex() gives before a locale is set must not be
// passed.
const Locale& localeAt(int index) { return kLocales[index]; }

int localeIndexFor(std::uint16_t uiLanguage) {
  for (const LanguageMapping& mapping : kMappings) {
    if (mapping.uiLanguage == uiLanguage) return mapping.index;
  }
  // English ids are not in the table and get en-US through this fallback too.
  return 0;
}

std::string languageLibraryName(std::uint16_t language) {
  char name[32];
  std::snprintf(name, sizeof name, "torv.%04x.mui", static_cast<unsigned>(language));
  return name;
}

LocalizedResources::LocalizedResources(PropertyStore& properties, LanguageSource uiLanguage, LibraryReader reader,
                                       std::span<const std::uint8_t> executableTable)
    : properties_(properties),
      uiLanguage_(std::move(uiLanguage)),
      reader_(std::move(reader)),
      executableTable_(executableTable) {}

// Changes the index and the property, but not a module already loaded: texts stay in the language
// of the first lookup. The first publishLocale() overwrites an index set here before it.
void LocalizedResources::setLocale(int index) {
  if (index < 0 || index >= kLocaleCount) return;
  localeIndex_.store(index, std::memory_order_release);
  properties_.set("microedition.locale", kLocales[index].tag);
}

void LocalizedResources::publishLocale() {
  std::call_once(localeSet_, [this] { setLocale(localeIndexFor(uiLanguage_())); });
}

int LocalizedResources::localeIndex() const { return localeIndex_.load(std::memory_order_acquire); }

// A file that cannot be read is passed over silently, a damaged one is reported; both give
// nothing, so the caller goes on to its next choice. Passing the language to parse() refuses a
// library stored under another language's name.
std::optional<LanguageLibrary> LocalizedResources::loadLibrary(std::uint16_t language) {
  std::string name = languageLibraryName(language);
  std::optional<std::vector<std::uint8_t>> bytes = reader_(name);
  if (!bytes) return std::nullopt;
  std::optional<LanguageLibrary> library = LanguageLibrary::parse(*bytes, language);
  if (!library) platform::writeStandardError("torv: the language library " + name + " is damaged; not used\n");
  return library;
}

const LanguageLibrary& LocalizedResources::resourceModule() {
  std::call_once(moduleLoaded_, [this] {
    // Without this the index could still be -1 and the next line would read before the table.
    publishLocale();
    int index = localeIndex();
    module_ = loadLibrary(kLocales[index].language);
    // When the locale is English itself, its library was just tried and is not read again.
    if (!module_ && kLocales[index].language != kEnglishLanguage) module_ = loadLibrary(kEnglishLanguage);
    // Language 0 lets the executable's table be in any language.
    if (!module_) module_ = LanguageLibrary::parse(executableTable_, 0);
    // A table that does not parse is a build fault; it leaves no texts.
    if (!module_) module_ = LanguageLibrary();
  });
  return *module_;
}

LocalizedText LocalizedResources::text(std::int32_t category, std::int32_t id) {
  // Category 4 with id 65 gives 4065. The 64-bit sum cannot overflow for any pair of arguments.
  // Category 2 with id -5 gives 1995, which is Missing, while id -3000 gives -1000, which is
  // Refused.
  std::int64_t number = static_cast<std::int64_t>(category) * 1000 + id;
  if (!acceptedCategory(category) || number < 0) return {TextLookup::Refused, {}};
  if (id < 0 || id > 999) return {TextLookup::Missing, {}};
  std::u16string_view units = resourceModule().find(static_cast<std::uint32_t>(number));
  if (units.empty()) return {TextLookup::Missing, {}};
  return {TextLookup::Found, units.substr(0, kTextBufferUnits)};
}

// Built on the first call, which C++ makes safe between threads. The reader gives nothing when the
// folder is unknown, which leads to the linked table.
LocalizedResources& systemResources() {
  static LocalizedResources resources(
      systemProperties(), platform::userUiLanguage,
      [](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
        std::optional<std::string> folder = platform::executableFolder();
        if (!folder) return std::nullopt;
        return platform::readFileIn(*folder, name, kLanguageLibraryMaxBytes);
      },
      std::span<const std::uint8_t>(kExecutableTexts, kExecutableTextsSize));
  return resources;
}

}  // namespace torv::port
