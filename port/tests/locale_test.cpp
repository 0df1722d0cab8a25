// The locale from the user's language, the language resources and their
// fallbacks, and the texts' numbering.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "port/executable_texts.h"
#include "port/language_library.h"
#include "port/locale.h"
#include "port/property_store.h"

namespace {

using namespace torv::port;

using Bytes = std::vector<std::uint8_t>;

// Low byte first, and bits above the sixteenth are dropped: 0x0409 becomes 09 04.
void put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first, so 4065 (0x0FE1) becomes E1 0F 00 00.
void put32(Bytes& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// A library in the format of language_library.h, each text stored with its
// trailing unit.
Bytes library(std::uint16_t language, const std::vector<std::pair<std::uint32_t, std::u16string>>& texts) {
  // The header takes 12 bytes: magic at 0, version at 4, language at 6 and entry count at 8. Then
  // come 12 bytes per entry (number, first unit, unit count), the pool size and the pool.
  Bytes out = {'T', 'M', 'U', 'I'};
  put16(out, 1);
  put16(out, language);
  put32(out, static_cast<std::uint32_t>(texts.size()));
  std::u16string pool;
  for (const auto& [number, text] : texts) {
    put32(out, number);
    // The pool's size before the text is appended is that text's first unit. With texts of 6 and 1
    // units, the entries get first units 0 and 7, counts 7 and 2, and the pool ends at 9 units.
    put32(out, static_cast<std::uint32_t>(pool.size()));
    put32(out, static_cast<std::uint32_t>(text.size() + 1));
    pool += text;
    pool += u'\0';
  }
  put32(out, static_cast<std::uint32_t>(pool.size()));
  for (char16_t unit : pool) put16(out, unit);
  return out;
}

// Drops the trailing unit so that tests can compare plain text. The failed expectation above does
// not leave the function, so the empty case needs its own return, or size() - 1 would wrap around.
// An empty text still has its trailing unit and gives u"", distinct from "(nothing)".
std::u16string textOf(const LocalizedText& found) {
  EXPECT_EQ(TextLookup::Found, found.lookup);
  if (found.units.empty()) return u"(nothing)";
  return std::u16string(found.units.substr(0, found.units.size() - 1));
}

// Resources over libraries in a map, as if they lay beside the executable.
struct Device {
  PropertyStore properties;
  std::map<std::string, Bytes> files;
  // Names are recorded in order, also those with no file, so a test sees every attempt to load.
  std::vector<std::string> asked;
  std::uint16_t language = 0x0409;
  Bytes table = library(0x0409, {{4065, u"Open (table)"}});

  // The callbacks capture this and read language and files when called, so the Device must outlive
  // the resources and stay in place.
  LocalizedResources resources() {
    return LocalizedResources(
        properties, [this] { return language; },
        [this](const std::string& name) -> std::optional<Bytes> {
          asked.push_back(name);
          auto it = files.find(name);
          if (it == files.end()) return std::nullopt;
          return it->second;
        },
        table);
  }
};

TEST(Locale, MapsUiLanguagesToLocales) {
  struct Case {
    std::uint16_t uiLanguage;
    const char* tag;
  } cases[] = {
      {2055, "de-DE"}, {2058, "es-ES"}, {1046, "pt-PT"}, {3076, "zh-CN"}, {1031, "de-DE"}, {20490, "es-ES"},
      {1028, "zh-TW"}, {2068, "no-NO"}, {1035, "fi-FI"}, {1038, "hu-HU"}, {1051, "sk-SK"}, {1027, "ca-CA"},
      {1033, "en-US"}, {2057, "en-US"}, {0, "en-US"},     {0xFFFF, "en-US"},
  };
  // The low ten bits of a language number are its primary language: 2055 (0x0807) and 1031
  // (0x0407) share 7 and both give de-DE. That alone does not decide the locale, since 3076 and
  // 1028 share 4 but give zh-CN and zh-TW. 0 and 0xFFFF fall back to en-US.
  for (const Case& c : cases) {
    Device device;
    device.language = c.uiLanguage;
    LocalizedResources resources = device.resources();
    resources.publishLocale();
    EXPECT_STREQ(c.tag, device.properties.get("microedition.locale")) << c.uiLanguage;
    EXPECT_STREQ(c.tag, localeAt(resources.localeIndex()).tag);
  }
  for (int index = 0; index < kLocaleCount; index++) {
    std::string tag = localeAt(index).tag;
    EXPECT_EQ(5u, tag.size()) << tag;
    EXPECT_EQ('-', tag[2]) << tag;  // MIDP's form, "fi-FI" too
  }
}

TEST(Locale, SetLocaleTakesOnlyTheTableIndices) {
  Device device;
  LocalizedResources resources = device.resources();
  // 23 is the last index, so 24 is the first one past it. Refused values leave the index at -1,
  // its state before a locale is chosen, and publish no property.
  resources.setLocale(24);
  resources.setLocale(-1);
  EXPECT_EQ(-1, resources.localeIndex());
  EXPECT_EQ(nullptr, device.properties.get("microedition.locale"));
  resources.setLocale(23);
  EXPECT_STREQ("ca-CA", device.properties.get("microedition.locale"));
  // The name carries the language as four lower-case hexadecimal digits, with leading zeros kept.
  EXPECT_EQ("torv.0403.mui", languageLibraryName(localeAt(23).language));
  EXPECT_EQ("torv.0c0a.mui", languageLibraryName(localeAt(8).language));
}

TEST(Locale, LoadsTheLocalesLibraryThenEnglishThenTheTable) {
  const Bytes german = library(0x0407, {{4065, u"\u00d6ffnen"}});
  const Bytes english = library(0x0409, {{4065, u"Open (library)"}});
  struct Case {
    std::uint16_t uiLanguage;
    bool withGerman;
    bool withEnglish;
    std::u16string text;
    std::vector<std::string> asked;
  } cases[] = {
      {2055, true, true, u"\u00d6ffnen", {"torv.0407.mui"}},
      {2055, false, true, u"Open (library)", {"torv.0407.mui", "torv.0409.mui"}},
      {2055, false, false, u"Open (table)", {"torv.0407.mui", "torv.0409.mui"}},
      {1036, true, true, u"Open (library)", {"torv.040c.mui", "torv.0409.mui"}},
      {0x0C1A, true, true, u"Open (library)", {"torv.0409.mui"}},  // unlisted: en-US
      {1033, true, false, u"Open (table)", {"torv.0409.mui"}},
  };
  // The expected names show where the search stops. French (1036) has no library here and moves on
  // to English. For 1033 the locale's library is the English one, so a missing file is asked for
  // once and not again as the fallback.
  for (const Case& c : cases) {
    Device device;
    device.language = c.uiLanguage;
    if (c.withGerman) device.files["torv.0407.mui"] = german;
    if (c.withEnglish) device.files["torv.0409.mui"] = english;
    LocalizedResources resources = device.resources();
    EXPECT_EQ(c.text, textOf(resources.text(4, 65))) << c.uiLanguage;
    // The second lookup must use what the first one settled on. Another load would add names to
    // asked and break the next comparison, also where no library was found.
    EXPECT_EQ(c.text, textOf(resources.text(4, 65)));
    EXPECT_EQ(c.asked, device.asked) << c.uiLanguage;  // loaded once
  }
}

TEST(Locale, SkipsDamagedOrMislabelledLibraries) {
  Device device;
  device.language = 1031;
  Bytes damaged = library(0x0407, {{4065, u"\u00d6ffnen"}});
  // One byte less leaves half a unit at the end of the pool, so the library no longer has the
  // length it states.
  damaged.pop_back();
  device.files["torv.0407.mui"] = damaged;
  // The file name says 0x0409 but the header says 0x0407. The header has to match, so this one is
  // refused too and the lookup ends at the table.
  device.files["torv.0409.mui"] = library(0x0407, {{4065, u"labelled German"}});
  LocalizedResources resources = device.resources();
  EXPECT_EQ(u"Open (table)", textOf(resources.text(4, 65)));
}

TEST(Locale, NumbersTextsByCategoryAndRefusesOthers) {
  Device device;
  // A text's number is category * 1000 + id, so category 3 with id 999 is 3999. The entries marked
  // "never" exist in the table, which shows that categories 1, 5 and 8 are refused for themselves
  // and not for want of a text.
  device.table = library(0x0409, {{1001, u"never"}, {2001, u"ui"}, {3999, u"last of 3"}, {4000, u""},
                                  {5001, u"never"}, {6007, u"registry"}, {7003, u"pim"}, {8001, u"never"}});
  LocalizedResources resources = device.resources();
  EXPECT_EQ(u"ui", textOf(resources.text(2, 1)));
  EXPECT_EQ(u"last of 3", textOf(resources.text(3, 999)));
  EXPECT_EQ(u"", textOf(resources.text(4, 0)));  // an empty text is a text
  EXPECT_EQ(u"registry", textOf(resources.text(6, 7)));
  EXPECT_EQ(u"pim", textOf(resources.text(7, 3)));
  // The last two pairs have a valid category but a number below zero: 4000 - 5000 = -1000 and 2000
  // - 2001 = -1. These count as refused, not as missing.
  for (auto [category, id] : {std::pair{5, 1}, {1, 1}, {8, 1}, {0, 1}, {-1, 1}, {4, -5000}, {2, -2001}}) {
    EXPECT_EQ(TextLookup::Refused, resources.text(category, id).lookup) << category << "-" << id;
  }
  // Ids outside 0-999 would reach the numbers of other categories.
  for (auto [category, id] : {std::pair{4, 65}, {4, 1001}, {4, -1}, {2, 4000}, {6, 999}, {7, 2147483647}}) {
    // (4, -1) would be 3999 and (4, 1001) would be 5001, both present in the table, yet neither
    // may be found. 7000 + 2147483647 would not fit a signed 32-bit integer, so the id's range
    // matters before the sum.
    EXPECT_EQ(TextLookup::Missing, resources.text(category, id).lookup) << category << "-" << id;
  }
}

TEST(Locale, ReadsAtMostTheBufferOfATextLoad) {
  Device device;
  // The limit is 1024 units including the last. 1023 letters and their trailing unit just fit,
  // while 1500 letters are cut to 1024 units, of which textOf drops one.
  device.table = library(0x0409, {{4001, std::u16string(1023, u'a')}, {4002, std::u16string(1500, u'b')}});
  LocalizedResources resources = device.resources();
  EXPECT_EQ(std::u16string(1023, u'a'), textOf(resources.text(4, 1)));
  EXPECT_EQ(std::u16string(1023, u'b'), textOf(resources.text(4, 2)));
}

TEST(LanguageLibrary, RefusesEveryCutAndBrokenForm) {
  // The file is 58 bytes: entries at 12 and 24, the pool size at 36, and 9 units from 40. The
  // offsets changed below rely on this layout.
  const Bytes good = library(0x0407, {{4065, u"\u00d6ffnen"}, {4066, u"x"}});
  ASSERT_TRUE(LanguageLibrary::parse(good, 0x0407));
  // An expected language of 0 accepts the library whatever its own language, while another nonzero
  // language is refused.
  EXPECT_TRUE(LanguageLibrary::parse(good, 0));
  EXPECT_FALSE(LanguageLibrary::parse(good, 0x0409));
  for (std::size_t size = 0; size < good.size(); size++) {
    EXPECT_FALSE(LanguageLibrary::parse(std::span(good).first(size), 0)) << size;
  }
  Bytes longer = good;
  // The length must match exactly, so a surplus byte is as wrong as a missing one.
  longer.push_back(0);
  EXPECT_FALSE(LanguageLibrary::parse(longer, 0));
  struct Change {
    std::size_t at;
    std::uint8_t value;
  } changes[] = {
      {0, 'X'},      // magic
      {4, 2},        // version
      {8, 3},        // more entries than there are
      {11, 0x40},    // a count whose entries would overflow
      {24, 4065 & 0xFF},  // the second number equal to the first
      {16, 9},       // a first unit past the pool
      {20, 0},       // no units
      {32, 8},       // the second text past the pool's end
      {39, 0xFF},    // a pool size beyond the file
  };
  // Each change goes into a fresh copy, so one fault cannot hide another. At 11 the count becomes
  // 0x40000002, and times 12 that is 0x300000018, which wraps in 32 bits to 24, the true size of
  // the two entries. A 32-bit product would therefore pass.
  for (const Change& change : changes) {
    Bytes broken = good;
    broken[change.at] = change.value;
    EXPECT_FALSE(LanguageLibrary::parse(broken, 0)) << change.at;
  }
  std::optional<LanguageLibrary> parsed = LanguageLibrary::parse(good, 0);
  // find returns the trailing unit as well: six letters and one more make 7.
  EXPECT_EQ(u"\u00d6ffnen", parsed->find(4065).substr(0, 6));
  EXPECT_EQ(7u, parsed->find(4065).size());
  // 4064 lies below the first number and 4067 above the last, so the search has to end without a
  // match on either side.
  EXPECT_TRUE(parsed->find(4064).empty());
  EXPECT_TRUE(parsed->find(4067).empty());
}

TEST(LanguageLibrary, ExecutableTableHoldsTheEnglishTexts) {
  std::optional<LanguageLibrary> table =
      LanguageLibrary::parse(std::span<const std::uint8_t>(kExecutableTexts, kExecutableTextsSize), 0x0409);
  ASSERT_TRUE(table);
  EXPECT_EQ(u"Open", table->find(4065).substr(0, 4));
  // Four letters and the trailing unit.
  EXPECT_EQ(5u, table->find(4065).size());
}

}  // namespace
