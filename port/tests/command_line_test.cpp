// Splitting the command line and the options the port layer consumes.
#include <gtest/gtest.h>

#include "port/command_line.h"

namespace {

using namespace torv::port;
using Args = std::vector<std::string>;

// The program name leads every result, even for an empty line. Quotes keep blanks inside one entry
// and a quoted nothing is an entry of its own, but text after a quote that never closes is lost.
TEST(CommandLine, SplitsAtBlanksAndQuotes) {
  struct Case {
    const char* line;
    Args entries;
  } cases[] = {
      {"", {"torv"}},
      {"  -manage\n-run  x ", {"torv", "-manage", "-run", "x"}},
      {"-ginstall \"file:\\My Documents\\app.jad\" -x", {"torv", "-ginstall", "file:\\My Documents\\app.jad", "-x"}},
      {"a \"\" b", {"torv", "a", "", "b"}},
      {"a \"never closed", {"torv", "a"}},
      {"a\tb", {"torv", "a\tb"}},  // only space and line feed separate
      {"-preinstall \\Windows\\JPreinstall\\ -manage", {"torv", "-preinstall", "\\Windows\\JPreinstall\\", "-manage"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.entries, splitCommandLine(c.line, "torv")) << c.line;
}

// Sends the same 25 arguments through both ways in, the split line and the ready argv, which must
// cut at the same place.
TEST(CommandLine, KeepsTheProgramAndNineteenArguments) {
  std::string line;
  Args argv{"torv"};
  for (int i = 1; i <= 25; i++) {
    line += "a" + std::to_string(i) + " ";
    argv.push_back("a" + std::to_string(i));
  }
  Args split = splitCommandLine(line, "torv");
  // The program plus a1 to a19; a20 to a25 are gone.
  ASSERT_EQ(20u, split.size());
  EXPECT_EQ("a19", split.back());

  std::size_t dropped = 0;
  Args limited = limitArguments(argv, dropped);
  EXPECT_EQ(split, limited);
  // 25 arguments less the 19 kept.
  EXPECT_EQ(6u, dropped);
  EXPECT_EQ(3u, limitArguments({"torv", "a", "b"}, dropped).size());
  // dropped still held 6 from the call before, so this shows that the count is set anew and not
  // added to.
  EXPECT_EQ(0u, dropped);
}

TEST(CommandLine, NormalisesInstallUrls) {
  struct Case {
    const char* url;
    const char* normalised;
  } cases[] = {
      {"file:\\Storage Card\\games\\app.jad", "file:///Storage Card/games/app.jad"},
      {"wsp://example.test/a\\b.jad", "http://example.test/a/b.jad"},
      {"http://example.test/app.jad", "http://example.test/app.jad"},
      {"file:///already/fine.jad", "file:///already/fine.jad"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.normalised, normaliseInstallUrl(c.url)) << c.url;
}

// Either kind of slash at the end counts as present, so a backslash path gets no second separator.
// An empty path becomes the root.
TEST(CommandLine, AppendsATrailingSlashOnlyWhenMissing) {
  EXPECT_EQ("/Windows/", withTrailingSlash("/Windows"));
  EXPECT_EQ("/Windows/", withTrailingSlash("/Windows/"));
  EXPECT_EQ("\\Windows\\", withTrailingSlash("\\Windows\\"));
  EXPECT_EQ("/", withTrailingSlash(""));
}

// Small and large sizes are pulled into range, not refused: "100" rises to 307200, and "64m",
// which is 67108864, falls to 8388608. The refusal starts at "2048m", which is 2147483648 and no
// longer fits a signed 32-bit number, while "2047m" is still only lowered. Zero, a sign, an
// unknown suffix or a suffix without digits gives no size at all.
TEST(CommandLine, ParsesHeapSizes) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> size;
  } cases[] = {
      {"100", 307200},          {"64m", 8388608},     {"512K", 524288},  {"512k", 524288},
      {"1M", 1048576},          {"5000000", 5000000}, {"2047m", 8388608}, {"2048m", std::nullopt},
      {"99999999999", std::nullopt}, {"0", std::nullopt}, {"abc", std::nullopt}, {"12x", std::nullopt},
      {"-5", std::nullopt},     {"", std::nullopt},   {"m", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.size, parseHeapSize(c.text)) << c.text;
}

// Mixes port options with Java ones to show that only the latter are passed on, in their old
// order.
TEST(CommandLine, ParsesThePortOptions) {
  torv::port::PropertyStore properties;
  Args arguments{"-manage", "-heapsize", "512K", "-orientation", "90", "-help", "-Dkey=a=b", "-D=x", "-Dy=",
                 "-Dz", "-run", "Suite"};
  PortOptions options = parseOptions(arguments, properties);
  EXPECT_EQ((Args{"-manage", "-run", "Suite"}), options.javaArguments);
  EXPECT_EQ(524288u, options.heapSize);
  EXPECT_EQ(90, options.orientation);
  // The definition is split at its first equals sign, so the second one belongs to the value.
  EXPECT_STREQ("a=b", properties.get("key"));
  // "-D=x", "-Dy=" and "-Dz" lack a key or a value, so they define nothing.
  EXPECT_EQ(nullptr, properties.get(""));
  EXPECT_EQ(nullptr, properties.get("y"));
  EXPECT_EQ(nullptr, properties.get("z"));
  EXPECT_EQ(3u, options.warnings.size());
  // The manager property is set even though no option here asks for one; the test-runner options
  // choose another class.
  EXPECT_STREQ("com.torv.ams.Manager", properties.get("com.torv.ams.Main.manager"));
  EXPECT_EQ(nullptr, properties.get("TCKRunnerMIDP.URL"));
}

// A bad value must not slip through to Java as an argument of its own. "lots" leaves the default
// heap size and 45 leaves the orientation unset, yet both options and their values are taken out.
TEST(CommandLine, UnusableValuesAreStillConsumed) {
  torv::port::PropertyStore properties;
  PortOptions options = parseOptions(Args{"-heapsize", "lots", "-orientation", "45", "-x"}, properties);
  EXPECT_EQ(kDefaultHeapSize, options.heapSize);
  EXPECT_EQ(std::nullopt, options.orientation);
  EXPECT_EQ(Args{"-x"}, options.javaArguments);
  EXPECT_EQ(2u, options.warnings.size());
  // An option at the very end, with no value after it, is removed as well.
  EXPECT_EQ(Args{}, parseOptions(Args{"-heapsize"}, properties).javaArguments);
}

// All three options take the URL that follows and select the test-runner manager; only "-tck1"
// also sets the single flag.
TEST(CommandLine, TestRunnerOptions) {
  for (const char* option : {"-tck", "-autotest", "-tck1"}) {
    // Each option gets a new store, because definitions are never removed and one from an earlier
    // pass would still be found.
    torv::port::PropertyStore properties;
    PortOptions options = parseOptions(Args{option, "http://tck.test/next", "-x"}, properties);
    EXPECT_EQ(Args{"-x"}, options.javaArguments) << option;
    EXPECT_STREQ("http://tck.test/next", properties.get("TCKRunnerMIDP.URL"));
    EXPECT_STREQ("com.torv.ams.TCKRunner", properties.get("com.torv.ams.Main.manager"));
    const char* single = properties.get("TCKRunnerMIDP.single");
    if (std::string(option) == "-tck1") EXPECT_STREQ("1", single); else EXPECT_EQ(nullptr, single);
  }
  torv::port::PropertyStore properties;
  parseOptions(Args{"-tck1"}, properties);  // without a URL only the single flag
  EXPECT_STREQ("1", properties.get("TCKRunnerMIDP.single"));
  EXPECT_EQ(nullptr, properties.get("TCKRunnerMIDP.URL"));
  // Without a URL the option does not switch managers, so the usual one stays.
  EXPECT_STREQ("com.torv.ams.Manager", properties.get("com.torv.ams.Main.manager"));
}

}  // namespace
