// The device's image key: made once from the random source with mode 0600,
// read back the same, never inside the device root, and refused when the
// file is not exactly a key.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "port/image_key.h"
#include "port/os_services.h"
#include "tests/support/scratch_dir.h"

namespace {

using torv::port::ImageKey;
using torv::port::loadImageKey;
using torv::testing::ScratchDir;

class ImageKeys : public ::testing::Test {
 protected:
  // Nothing in the fixture creates state/torv, so the first successful load has to make these
  // directories itself.
  std::string keyFile() const { return (outside_.path() / "state" / "torv" / "image.key").string(); }
  std::optional<ImageKey> load(const std::string& file) { return loadImageKey(file, device_.path().string(), error_); }

  ScratchDir device_;
  ScratchDir outside_;
  std::string error_;
};

TEST_F(ImageKeys, TheFirstRequestMakesAPrivateKeyThatLaterOnesReadBack) {
  std::optional<ImageKey> first = load(keyFile());
  ASSERT_TRUE(first) << error_;
  struct stat info {};
  ASSERT_EQ(0, stat(keyFile().c_str(), &info));
  // The mask 0777 removes the file type bits from st_mode, leaving the permissions to compare.
  EXPECT_EQ(0600u, info.st_mode & 0777);
  EXPECT_EQ(32, info.st_size);
  EXPECT_NE(ImageKey{}, *first) << "random bytes, not zeros";
  std::optional<ImageKey> again = load(keyFile());
  ASSERT_TRUE(again) << error_;
  EXPECT_EQ(*first, *again);
  std::optional<ImageKey> other = load((outside_.path() / "other.key").string());
  ASSERT_TRUE(other) << error_;
  EXPECT_NE(*first, *other) << "each key file its own key";
  // The iterator lists the top level alone: the directory state and the file other.key. A
  // temporary file left beside other.key would make three.
  EXPECT_EQ(2u, static_cast<unsigned>(std::distance(std::filesystem::directory_iterator(outside_.path()),
                                                    std::filesystem::directory_iterator())))
      << "no temporary file left";
}

TEST_F(ImageKeys, AKeyInsideTheDeviceRootIsRefused) {
  // The second path lies in a directory that does not exist, so the refusal must not depend on the
  // parent being there, and must not create it.
  for (std::string inside : {(device_.path() / "image.key").string(), (device_.path() / "a" / "image.key").string()}) {
    EXPECT_FALSE(load(inside)) << inside;
    EXPECT_NE(std::string::npos, error_.find("outside the device root")) << error_;
    EXPECT_FALSE(std::filesystem::exists(inside));
  }
  // The path's text starts outside the root but resolves into it, so comparing the unresolved text
  // would let it through.
  std::filesystem::create_directory_symlink(device_.path(), outside_.path() / "link");
  EXPECT_FALSE(load((outside_.path() / "link" / "image.key").string())) << "a link into the root";
}

TEST_F(ImageKeys, AFileThatIsNotAKeyIsRefusedAndKept) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // 31 and 33 bytes sit on either side of the 32-byte key. The empty file exists, so it counts as
  // a wrong key and not as a missing one to be made.
  for (const Case& c : {Case{"short", std::string(31, 'k')}, Case{"long", std::string(33, 'k')}, Case{"empty", ""}}) {
    std::string file = (outside_.path() / c.name).string();
    std::ofstream(file) << c.bytes;
    EXPECT_FALSE(load(file)) << c.name;
    EXPECT_EQ(c.bytes.size(), std::filesystem::file_size(file)) << "not replaced";
  }
  // This test does not load keyFile(), so the link's target does not exist. The refusal covers a
  // dangling link too.
  std::filesystem::create_symlink(keyFile(), outside_.path() / "symlink.key");
  EXPECT_FALSE(load((outside_.path() / "symlink.key").string())) << "a link is not followed";
  EXPECT_FALSE(load("relative/image.key"));
}

TEST_F(ImageKeys, ThePortServiceTakesTheKeyFromTheEnvironmentsPath) {
  // Both times the variable is set before installImageKeyRoot, so the order holds whether the path
  // is read then or at the request.
  setenv("TORV_IMAGE_KEY", keyFile().c_str(), 1);
  torv::port::installImageKeyRoot(device_.path().string());
  std::uint8_t out[32] = {};
  EXPECT_EQ(-1, KRX_os_imageKey(out, 16)) << "only 32 bytes";
  EXPECT_EQ(-1, KRX_os_imageKey(nullptr, 32));
  ASSERT_EQ(0, KRX_os_imageKey(out, 32));
  // The loader reads the same file back, which shows that the service stored the very bytes it
  // handed out.
  std::optional<ImageKey> stored = load(keyFile());
  ASSERT_TRUE(stored) << error_;
  EXPECT_EQ(0, std::memcmp(out, stored->data(), 32));
  setenv("TORV_IMAGE_KEY", (device_.path() / "k").string().c_str(), 1);
  torv::port::installImageKeyRoot(device_.path().string());
  EXPECT_EQ(-1, KRX_os_imageKey(out, 32)) << "a path inside the root";
  // The environment and the installed root belong to the process, so they are reset to keep this
  // test's paths from later tests.
  unsetenv("TORV_IMAGE_KEY");
  torv::port::installImageKeyRoot("");
}

}  // namespace
