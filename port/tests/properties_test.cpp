// The property store, its precedence, and the registry's properties.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/registry.h"
#include "tests/support/scratch_dir.h"
#include "port/command_line.h"
#include "port/property_store.h"
#include "port/registry_properties.h"
#include "port/vm_thread.h"

namespace {

using namespace torv::port;
using torv::platform::Registry;

// Stands in for the image's built-in property table.
const char* imageTable(std::string_view key) {
  // Static, so that the returned pointers stay valid after the call. std::less<> lets find take
  // the string_view without building a string.
  static const std::map<std::string, std::string, std::less<>> table = {
      {"microedition.configuration", "CLDC-1.1"},
      {"file.separator", "/"},
      {"microedition.encoding", "ISO-8859-1"},
  };
  auto it = table.find(key);
  return it == table.end() ? nullptr : it->second.c_str();
}

TEST(PropertyStore, LaterDefinitionsShadowEarlierOnes) {
  PropertyStore store;
  const char* first = store.set("a", "1");
  // set returns the stored value. The new definition is added and not written over the old one, so
  // pointers handed out earlier can still be read.
  EXPECT_STREQ("2", store.set("a", "2"));
  EXPECT_STREQ("2", store.get("a"));
  EXPECT_STREQ("1", first);  // the first definition stays in memory
  EXPECT_EQ(nullptr, store.get("A"));
  // A new store already holds this and the next property without any set, and a later definition
  // shadows them like any other.
  EXPECT_STREQ("\\", store.get("file.separator"));
  EXPECT_STREQ("file:///MyPictures/", store.get("fileconn.dir.photos"));
  store.set("file.separator", "/");
  EXPECT_STREQ("/", store.get("file.separator"));
}

TEST(PropertyStore, JavaKeysMustFitTheConversionBuffer) {
  PropertyStore store;
  // The longest usable key is one character shorter than the buffer. The limit belongs to
  // propertyForJava, which gives null for a longer key even when it has been set.
  std::string longest(kPropertyKeyBuffer - 1, 'k'), tooLong(kPropertyKeyBuffer, 'k');
  store.set(longest, "fits");
  store.set(tooLong, "does not");
  EXPECT_STREQ("fits", propertyForJava(store, longest));
  EXPECT_EQ(nullptr, propertyForJava(store, tooLong));
}

// Registry values, then "-D" options, then the port layer's own settings,
// then the image's table: a later source shadows an earlier one.
TEST(PropertyStore, PrecedenceOfTheSources) {
  torv::testing::ScratchDir dir;
  dir.write("registry.reg",
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quentrix Java\\Properties]\n"
            "\"from.registry\"=\"registry\"\n"
            "\"overridden\"=\"registry\"\n"
            "\"com.torv.ams.Main.manager\"=\"registry\"\n"
            "\"File.rootdir\"=\"/Device\"\n"
            "\"number\"=dword:00000001\n");
  std::string error;
  auto root = torv::platform::DeviceRoot::at(dir.path().string(), error);
  Registry registry = Registry::load(dir.file("registry.reg"));
  PropertyStore store;
  // The order of these three calls is the precedence, because each later set shadows the earlier
  // ones. Swapping them would change which source wins.
  ASSERT_TRUE(loadRegistryProperties(registry, store));
  parseOptions(std::vector<std::string>{"-Doverridden=command line", "-DFile.basedir=/Installed/"}, store);
  setDirectoryProperties(store, *root);

  EXPECT_STREQ("registry", lookupProperty(store, imageTable, "from.registry"));
  EXPECT_STREQ("command line", lookupProperty(store, imageTable, "overridden"));
  // The registry's value for this key gives way to the port layer's own setting.
  EXPECT_STREQ("com.torv.ams.Manager", lookupProperty(store, imageTable, "com.torv.ams.Main.manager"));
  EXPECT_STREQ("/Device/", lookupProperty(store, imageTable, "File.rootdir"));
  // The command line's "/Installed/" is replaced by a path built from File.rootdir, which came
  // from the registry as "/Device" and has gained its slash.
  EXPECT_STREQ("/Device/appdb/", lookupProperty(store, imageTable, "File.basedir"));
  EXPECT_STREQ("/Device/location/", lookupProperty(store, imageTable, "LandmarkStore.dir"));
  // The image's table says "/", but it is consulted for keys the store lacks, and the store has
  // its own separator. The next key is missing from the store and does come from the table.
  EXPECT_STREQ("\\", lookupProperty(store, imageTable, "file.separator"));
  EXPECT_STREQ("CLDC-1.1", lookupProperty(store, imageTable, "microedition.configuration"));
  // The registry does have this value, but as a dword, and numbers do not become properties.
  EXPECT_EQ(nullptr, lookupProperty(store, imageTable, "number"));
  EXPECT_EQ(nullptr, lookupProperty(store, imageTable, "nowhere"));
}

TEST(DirectoryProperties, DefaultsEndInASlashAndTheLandmarkDirectoryExists) {
  torv::testing::ScratchDir dir;
  std::string error;
  auto root = torv::platform::DeviceRoot::at(dir.path().string(), error);
  PropertyStore store;
  // A directory that is already set is kept and gains just the closing slash, while the unset ones
  // get defaults under File.rootdir.
  store.set("Ams.local-install-dir", "/Cards/Local");
  setDirectoryProperties(store, *root);
  EXPECT_STREQ("/Windows/", store.get("File.rootdir"));
  EXPECT_STREQ("/Windows/appdb/", store.get("File.basedir"));
  EXPECT_STREQ("/Cards/Local/", store.get("Ams.local-install-dir"));
  EXPECT_STREQ("/Windows/PendingInstall/", store.get("Ams.pending-install-dir"));
  // Setting the properties also creates this directory on the device. It is not just a name.
  EXPECT_EQ(torv::platform::FileState::Directory, root->state("/Windows/location"));

  PropertyStore slashRoot;
  // A bare "/" is not taken as the root directory. The default replaces it, as if nothing had been
  // set.
  slashRoot.set("File.rootdir", "/");
  setDirectoryProperties(slashRoot, *root);
  EXPECT_STREQ("/Windows/", slashRoot.get("File.rootdir"));
}

TEST(RegistryProperties, OnlyNamedStringsBecomeProperties) {
  torv::testing::ScratchDir dir;
  dir.write("registry.reg",
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quentrix Java\\Properties]\n"
            "\"s\"=\"text\"\n\"d\"=dword:00000010\n\"\"=\"unnamed\"\n\"b\"=hex:41\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quentrix Java\\Device Info\\Java Font]\n"
            "\"Size Small\"=\"9\"\n\"Size Large\"=\"16\"\n\"Size Medium\"=dword:0000000c\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quentrix Java]\n"
            "\"DestNet\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f\n");
  Registry registry = Registry::load(dir.file("registry.reg"));
  PropertyStore store;
  ASSERT_TRUE(loadRegistryProperties(registry, store));
  // Font sizes come from a key of their own. "Size Small" turns into
  // deviceinfo.javafont.sizesmall: lower case and without the space. The dword for "Size Medium"
  // is passed over, as only strings are taken.
  loadFontSizes(registry, store);
  EXPECT_STREQ("text", store.get("s"));
  EXPECT_EQ(nullptr, store.get("d"));
  EXPECT_EQ(nullptr, store.get(""));
  EXPECT_EQ(nullptr, store.get("b"));
  EXPECT_STREQ("9", store.get("deviceinfo.javafont.sizesmall"));
  EXPECT_STREQ("16", store.get("deviceinfo.javafont.sizelarge"));
  EXPECT_EQ(nullptr, store.get("deviceinfo.javafont.sizemedium"));

  std::uint8_t destination[16] = {};
  ASSERT_TRUE(readDestinationNetwork(registry, destination));
  // The last of the 16 bytes, so the whole value was copied. The array started as zeros and could
  // not hold 0x0f by itself.
  EXPECT_EQ(0x0f, destination[15]);
  // A null destination is refused although the value is there.
  EXPECT_FALSE(readDestinationNetwork(registry, nullptr));
}

TEST(RegistryProperties, MissingKeyIsCreated) {
  torv::testing::ScratchDir dir;
  Registry registry = Registry::load(dir.file("registry.reg"));
  PropertyStore store;
  std::uint8_t destination[16];
  // Without the registry key there is no network to read. The call comes before
  // loadRegistryProperties, which creates the properties key.
  EXPECT_FALSE(readDestinationNetwork(registry, destination));
  ASSERT_TRUE(loadRegistryProperties(registry, store));
  // Loading the file again shows that the new key was written to disk and not just added in
  // memory.
  EXPECT_TRUE(Registry::load(dir.file("registry.reg")).hasKey(kPropertiesKey));
}

}  // namespace
