// The locale and the runtime's localized texts. The user's UI language is
// mapped to one of 24 locales, published as "microedition.locale"; texts are
// read by category and id from the language resource: the library of the
// locale's language beside the executable, else the English library, else
// the executable's own table.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "port/language_library.h"
#include "port/property_store.h"

namespace torv::port {

inline constexpr int kLocaleCount = 24;
inline constexpr std::uint16_t kEnglishLanguage = 0x0409;
// A text is read into a buffer of this many units, its trailing unit included.
inline constexpr std::size_t kTextBufferUnits = 1024;

struct Locale {
  std::uint16_t language;  // the id in the library's name
  const char* tag;         // as "microedition.locale" publishes it
};

// The locale of an index below kLocaleCount.
const Locale& localeAt(int index);
// The locale index of a user UI language id; 0 (en-US) for an id the
// mapping does not list.
int localeIndexFor(std::uint16_t uiLanguage);
// The library file of a language: "torv.0407.mui".
std::string languageLibraryName(std::uint16_t language);

enum class TextLookup { Found, Missing, Refused };

struct LocalizedText {
  TextLookup lookup;
  // Found: the units the load read (at most kTextBufferUnits), ending with
  // the trailing unit that is no part of the text.
  std::u16string_view units;
};

class LocalizedResources {
 public:
  using LanguageSource = std::function<std::uint16_t()>;
  // The bytes of a library file by name, nothing when it cannot be read.
  using LibraryReader = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& name)>;

  LocalizedResources(PropertyStore& properties, LanguageSource uiLanguage, LibraryReader reader,
                     std::span<const std::uint8_t> executableTable);
  LocalizedResources(const LocalizedResources&) = delete;
  LocalizedResources& operator=(const LocalizedResources&) = delete;

  // For an index below kLocaleCount: remembers it and sets
  // "microedition.locale" to its tag; other indices change nothing.
  void setLocale(int index);
  // Asks the user's language and sets its locale (once).
  void publishLocale();
  // The remembered locale index, -1 before one was set.
  int localeIndex() const;

  // The resource module, loaded on first use: the locale's library, the
  // English one, or the executable's table.
  const LanguageLibrary& resourceModule();

  // Text number category * 1000 + id for categories 2, 3, 4, 6 and 7;
  // Refused for other categories and negative numbers. An id outside 0-999
  // names no text (it would alias another category's).
  LocalizedText text(std::int32_t category, std::int32_t id);

 private:
  std::optional<LanguageLibrary> loadLibrary(std::uint16_t language);

  PropertyStore& properties_;
  LanguageSource uiLanguage_;
  LibraryReader reader_;
  std::span<const std::uint8_t> executableTable_;
  std::once_flag localeSet_;
  std::atomic<int> localeIndex_{-1};
  std::once_flag moduleLoaded_;
  std::optional<LanguageLibrary> module_;
};

// The process's resources: the platform's user language, libraries beside
// the executable, the linked table, the system properties.
LocalizedResources& systemResources();

}  // namespace torv::port
