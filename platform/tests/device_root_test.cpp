// Device paths map into the root and never out of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/device_root.h"
#include "tests/support/scratch_dir.h"

namespace {

using torv::platform::DeviceRoot;
using torv::platform::FileState;

DeviceRoot rootAt(const torv::testing::ScratchDir& dir) {
  std::string error;
  std::optional<DeviceRoot> root = DeviceRoot::at(dir.path().string(), error);
  EXPECT_TRUE(root) << error;
  return *root;
}

// Covers both separators, repeated and trailing ones, "." and "..". A ".." that stays below the
// root is folded, so "/a/b/../c" becomes "/a/c", while "a/../../b" climbs one level too far and
// gives nullopt.
TEST(DeviceRoot, ResolvesDevicePathsInsideTheRoot) {
  torv::testing::ScratchDir dir;
  DeviceRoot root = rootAt(dir);
  const std::string top = dir.path().string();
  struct Case {
    const char* device;
    std::optional<std::string> host;
  } cases[] = {
      {"\\Windows\\appdb\\selector.utf", top + "/Windows/appdb/selector.utf"},
      {"/Windows/JPreinstall/", top + "/Windows/JPreinstall"},
      {"Windows//./x", top + "/Windows/x"},
      {"/a/b/../c", top + "/a/c"},
      {"/", top},
      {"/..", std::nullopt},
      {"\\Windows\\..\\..\\etc\\passwd", std::nullopt},
      {"a/../../b", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.host, root.resolve(c.device)) << c.device;
}

TEST(DeviceRoot, RefusesSymbolicLinksThatLeadOut) {
  torv::testing::ScratchDir dir, outside;
  outside.write("secret", "x");
  // The link lies inside the root but points to a second scratch directory, so a check of the
  // path's text alone would let it through.
  ASSERT_EQ(0, symlink(outside.path().c_str(), dir.file("out").c_str()));
  DeviceRoot root = rootAt(dir);
  EXPECT_EQ(std::nullopt, root.resolve("/out/secret"));
  // A target that does not exist must be refused as well, or a caller could create a file outside
  // through the link.
  EXPECT_EQ(std::nullopt, root.resolve("/out/not-there-yet"));
  // The file does exist behind the link; the state still has to be Missing, so the outside is not
  // revealed.
  EXPECT_EQ(FileState::Missing, root.state("/out/secret"));
  EXPECT_FALSE(root.createDirectories("/out/new"));
}

TEST(DeviceRoot, ReportsFileStatesAndCreatesDirectories) {
  torv::testing::ScratchDir dir;
  dir.write("Windows/appdb/selector.utf", "");
  DeviceRoot root = rootAt(dir);
  EXPECT_EQ(FileState::File, root.state("\\Windows\\appdb\\selector.utf"));
  EXPECT_EQ(FileState::Directory, root.state("\\Windows\\appdb\\"));
  EXPECT_EQ(FileState::Missing, root.state("\\Windows\\JPreinstall\\"));
  EXPECT_TRUE(root.createDirectories("/Windows/location/"));
  EXPECT_TRUE(root.createDirectories("/Windows/location/"));  // existing is fine
  EXPECT_EQ(FileState::Directory, root.state("/Windows/location"));
}

TEST(DeviceRoot, ComesFromTheEnvironmentAndIsCreated) {
  torv::testing::ScratchDir dir;
  // The test creates neither "device" nor "root", so fromEnvironment has to make both levels.
  std::string wanted = dir.file("device/root");
  setenv("TORV_DEVICE_ROOT", wanted.c_str(), 1);
  std::string error;
  std::optional<DeviceRoot> root = DeviceRoot::fromEnvironment(error);
  // Unset before the assertion, which would leave the test on failure with the variable still set
  // for later tests in this process.
  unsetenv("TORV_DEVICE_ROOT");
  ASSERT_TRUE(root) << error;
  EXPECT_EQ(wanted, root->hostPath());

  setenv("TORV_DEVICE_ROOT", "relative/root", 1);
  EXPECT_FALSE(DeviceRoot::fromEnvironment(error));
  unsetenv("TORV_DEVICE_ROOT");
  EXPECT_NE(std::string::npos, error.find("absolute"));
}

}  // namespace
