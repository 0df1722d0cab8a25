// The registry file: read back, missing, malformed.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "tests/support/scratch_dir.h"

namespace {

using torv::platform::Registry;
using torv::platform::RegistryType;

// The tests put a registry.reg into a scratch folder, load it with Registry and check the keys,
// the values and the list of problems. Lookups ignore case in key and value names and a backslash
// at the end of a key. Creating a key also writes to the file, unless loading found problems in
// it. To check what reached the disk, the tests load the file a second time or read its text
// instead of asking the first object.
constexpr const char* kProperties = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quentrix Java\\Properties";

TEST(Registry, MissingFileIsEmpty) {
  torv::testing::ScratchDir dir;
  Registry registry = Registry::load(dir.file("registry.reg"));
  EXPECT_TRUE(registry.problems().empty());
  EXPECT_FALSE(registry.hasKey(kProperties));
  EXPECT_TRUE(registry.values(kProperties).empty());
}

TEST(Registry, ReadsStringsNumbersAndBytes) {
  torv::testing::ScratchDir dir;
  // The text mixes both line endings, a leading indent and blanks around the equals sign, and none
  // of these may count as a problem.
  dir.write("registry.reg",
            "; device settings\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quentrix Java\\Properties]\n"
            "\"microedition.locale\"=\"de-DE\"\r\n"
            "  \"quote\" = \"say \\\"hi\\\" \\\\ there\"\n"
            "\"Count\"=dword:0000012a\n"
            "\"count\"=\"replaced\"\n"
            "\"\"=\"unnamed\"\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quentrix Java]\n"
            "\"DestNet\"=hex:00,01,fe,FF\n");
  Registry registry = Registry::load(dir.file("registry.reg"));
  EXPECT_TRUE(registry.problems().empty()) << registry.problems().front();
  // Five value lines give four values in file order, because a repeated name takes the place of
  // the earlier one and so keeps index 2.
  auto values = registry.values("hkey_local_machine\\software\\apps\\quentrix java\\properties\\");
  ASSERT_EQ(4u, values.size());
  EXPECT_EQ("microedition.locale", values[0].name);
  EXPECT_EQ("de-DE", values[0].data);
  EXPECT_EQ("say \"hi\" \\ there", values[1].data);
  EXPECT_EQ(RegistryType::String, values[2].type);  // the later "count" took the place of "Count"
  EXPECT_EQ("replaced", values[2].data);
  EXPECT_EQ("", values[3].name);
  auto destNet = registry.value("HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quentrix Java\\", "destnet");
  ASSERT_TRUE(destNet);
  EXPECT_EQ(RegistryType::Binary, destNet->type);
  // The explicit length is needed because the data starts with a zero byte; without it the string
  // would end there and be empty.
  EXPECT_EQ(std::string("\x00\x01\xfe\xff", 4), destNet->data);
}

TEST(Registry, ReadsDwordsLittleEndian) {
  torv::testing::ScratchDir dir;
  dir.write("registry.reg", "[K]\n\"n\"=dword:0102a0ff\n");
  auto n = Registry::load(dir.file("registry.reg")).value("K", "n");
  ASSERT_TRUE(n);
  EXPECT_EQ(RegistryType::Dword, n->type);
  // 0x0102a0ff is kept with its lowest byte first: ff, a0, 02, 01.
  EXPECT_EQ(std::string("\xff\xa0\x02\x01", 4), n->data);
}

TEST(Registry, ReportsMalformedLinesAndNeverRewritesTheFile) {
  torv::testing::ScratchDir dir;
  const std::string text =
      "\"orphan\"=\"before any key\"\n"
      "[K]\n"
      "\"good\"=\"kept\"\n"
      "\"open\"=\"no closing quote\n"
      "\"n\"=dword:12\n"
      "\"b\"=hex:0g\n"
      "\"trailing\"=\"x\" y\n"
      "[unclosed\n";
  dir.write("registry.reg", text);
  Registry registry = Registry::load(dir.file("registry.reg"));
  ASSERT_EQ(6u, registry.problems().size());
  EXPECT_NE(std::string::npos, registry.problems()[0].find("registry.reg:1:"));
  EXPECT_NE(std::string::npos, registry.problems()[5].find("registry.reg:8:"));
  EXPECT_EQ("kept", registry.value("K", "good")->data);
  EXPECT_EQ(1u, registry.values("K").size());

  EXPECT_FALSE(registry.createKey(kProperties));
  EXPECT_TRUE(registry.hasKey(kProperties));  // for this run only
  EXPECT_EQ(text, dir.read("registry.reg"));
}

TEST(Registry, CreatedKeyIsAppendedAndReadBack) {
  torv::testing::ScratchDir dir;
  dir.write("registry.reg", "; keep me\n[K]\n\"a\"=\"1\"\n");
  Registry registry = Registry::load(dir.file("registry.reg"));
  EXPECT_TRUE(registry.createKey(std::string(kProperties) + "\\"));
  Registry again = Registry::load(dir.file("registry.reg"));
  EXPECT_TRUE(again.problems().empty());
  EXPECT_TRUE(again.hasKey(kProperties));
  EXPECT_EQ("1", again.value("K", "a")->data);
  EXPECT_EQ(0u, dir.read("registry.reg").find("; keep me\n"));

  torv::testing::ScratchDir empty;
  // There is no file in this folder yet, so creating the key must also create the file.
  Registry fresh = Registry::load(empty.file("registry.reg"));
  EXPECT_TRUE(fresh.createKey(kProperties));
  EXPECT_TRUE(Registry::load(empty.file("registry.reg")).hasKey(kProperties));
}

}  // namespace
