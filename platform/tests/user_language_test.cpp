// The user's language from POSIX locale names, and files beside the program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/program_files.h"
#include "platform/user_language.h"
#include "tests/support/scratch_dir.h"

namespace {

using torv::platform::languageIdForLocaleName;

// The first two tests cover the way from the environment to a Windows language id: one maps single
// locale names, the other checks which of four variables supplies the name. The last test reads
// files from a folder by plain name and with a size limit, and finds the folder of the running
// program.
TEST(UserLanguage, MapsLocaleNamesToLanguageIds) {
  struct Case {
    const char* name;
    std::uint16_t id;
  } cases[] = {
      {"de_CH.UTF-8", 2055}, {"de_DE", 1031},  {"de", 1031},         {"de_BR", 1031},       {"es_MX", 2058},
      {"es_ES.UTF-8@euro", 3082}, {"pt_BR", 1046}, {"pt_PT", 2070},   {"zh_HK.Big5", 3076},  {"zh_TW", 1028},
      {"fr-CA", 3084},       {"FR_be", 2060},  {"nn_NO", 2068},      {"nb_NO.UTF-8", 1044}, {"fi_FI", 1035},
      {"en_GB", 2057},       {"C", 1033},      {"POSIX", 1033},      {"C.UTF-8", 1033},     {"xx_YY", 1033},
      {"", 1033},            {"_DE", 1033},
  };
  // Case and the kind of separator do not matter, and an encoding or modifier is ignored. An
  // unknown region falls back to its language, so de_BR gives 1031 like de, and an unknown or
  // empty language gives 1033.
  for (const Case& c : cases) EXPECT_EQ(c.id, languageIdForLocaleName(c.name)) << c.name;
}

// Sets the four locale variables for as long as the object lives. A null pointer means unset,
// which the cases keep apart from an empty string.
class Environment {
 public:
  Environment(const char* language, const char* all, const char* messages, const char* lang) {
    set("LANGUAGE", language);
    set("LC_ALL", all);
    set("LC_MESSAGES", messages);
    set("LANG", lang);
  }
  // Unsets the variables and does not restore earlier values, so nothing of a case remains for
  // later tests.
  ~Environment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
  }

 private:
  static void set(const char* name, const char* value) {
    if (value) {
      // The last argument makes setenv replace a value that is already there.
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
};

// The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and an empty value counts as unset. LANGUAGE
// is a list whose first non-empty entry counts, so "::pl_PL:de" gives Polish, 1045.
TEST(UserLanguage, TakesTheFirstVariableThatIsSet) {
  struct Case {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
    std::uint16_t id;
  } cases[] = {
      {nullptr, nullptr, nullptr, "de_CH.UTF-8", 2055},
      {nullptr, nullptr, "fr_FR", "de_CH.UTF-8", 1036},
      {nullptr, "it_IT", "fr_FR", "de_CH.UTF-8", 1040},
      {"sv:de", "it_IT", "fr_FR", "de_CH.UTF-8", 1053},
      {"::pl_PL:de", nullptr, nullptr, nullptr, 1045},
      {"", "", "", "ja_JP.UTF-8", 1041},
      {":", nullptr, nullptr, "ko_KR", 1042},  // a list of no entries is none
      {nullptr, nullptr, nullptr, nullptr, 1033},
  };
  for (const Case& c : cases) {
    // Must stay a named object: a temporary would unset the variables again before the language is
    // asked for.
    Environment environment(c.language, c.all, c.messages, c.lang);
    EXPECT_EQ(c.id, torv::platform::userUiLanguage()) << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(ProgramFiles, ReadsPlainFilesOfAFolderOnly) {
  torv::testing::ScratchDir dir;
  dir.write("torv.0407.mui", "abc");
  dir.write("big", std::string(100, 'x'));
  const std::string folder = dir.path().string();
  std::optional<std::vector<std::uint8_t>> read = torv::platform::readFileIn(folder, "torv.0407.mui", 3);
  ASSERT_TRUE(read);
  EXPECT_EQ((std::vector<std::uint8_t>{'a', 'b', 'c'}), *read);
  // The limit is inclusive: three bytes pass with a limit of 3, while a limit of 2 refuses the
  // file and does not cut it short.
  EXPECT_FALSE(torv::platform::readFileIn(folder, "torv.0407.mui", 2));
  EXPECT_FALSE(torv::platform::readFileIn(folder, "big", 99));
  EXPECT_FALSE(torv::platform::readFileIn(folder, "missing", 1000));
  // Only a plain file name is accepted; an empty name, the dot entries and names with a slash are
  // not.
  for (const char* name : {"", ".", "..", "../big", "sub/big"}) {
    EXPECT_FALSE(torv::platform::readFileIn(folder, name, 1000)) << name;
  }
  std::optional<std::string> own = torv::platform::executableFolder();
  ASSERT_TRUE(own);
  EXPECT_EQ('/', own->front());
  // Relies on the test program itself being called platform_test.
  EXPECT_TRUE(torv::platform::readFileIn(*own, "platform_test", 1u << 30)) << *own;
}

}  // namespace
