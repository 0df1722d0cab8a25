// The file port over a fresh device root per test: real files, folders and
// links; nothing outside the root is ever reached.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/device_root.h"
#include "platform/thread.h"
#include "port/file_names.h"
#include "port/file_port.h"
#include "port/property_store.h"
#include "tests/support/scratch_dir.h"

namespace {

using torv::testing::ScratchDir;

// Java chars and char16_t are both 16-bit units, so the text is passed without conversion.
const std::uint16_t* chars(const std::u16string& text) { return reinterpret_cast<const std::uint16_t*>(text.data()); }
// Lengths are in UTF-16 units, not characters: a surrogate pair counts as two.
std::int32_t count(const std::u16string& text) { return static_cast<std::int32_t>(text.size()); }

// Java chars to UTF-8, as names reach the host: an ASCII run, the longer
// forms after it, pairs joined; a lone surrogate or no chars refused.
TEST(FileNames, Utf8OfJavaChars) {
  struct Case {
    std::u16string in;
    std::optional<std::string> out;
  };
  // The expected bytes cover one to four per character: U+20AC takes three, and the pair for
  // U+1F600 becomes four rather than two times three. The literal after \xa9 is split because a
  // following "a" would be read as part of the hex escape.
  const Case cases[] = {
      {u"", std::string()},
      {u"suite.utf", std::string("suite.utf")},
      {u"caf\u00e9.txt", std::string("caf\xc3\xa9.txt")},
      {u"\u00e9a", std::string("\xc3\xa9" "a")},
      {u"a\u20ac\U0001F600z", std::string("a\xe2\x82\xac\xf0\x9f\x98\x80z")},
      {u"ab\xd800", std::nullopt},
      {std::u16string(u"x") + char16_t(0xDC00) + u"y", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(torv::port::utf8Of(chars(c.in), count(c.in)), c.out) << c.in.size();
  }
  // A null pointer is refused even with a length of 0, while the empty text above, with a real
  // pointer, gives an empty string.
  EXPECT_EQ(torv::port::utf8Of(nullptr, 0), std::nullopt);
  EXPECT_EQ(torv::port::utf8Of(chars(u"a"), -1), std::nullopt);
}

// googletest builds a new fixture for each test, so each starts with an empty device folder and an
// empty folder outside it. The helpers turn strings into the pointer and length pairs the port
// takes.
class FilePort : public ::testing::Test {
 protected:
  FilePort() {
    std::string error;
    std::optional<torv::platform::DeviceRoot> root = torv::platform::DeviceRoot::at(device_.path().string(), error);
    EXPECT_TRUE(root) << error;
    // The port's functions take no root argument; they work on the one installed here, so it must
    // be in place before a test body runs.
    torv::port::installFileRoot(*root);
    // The property store outlives the fixture and some tests change these two values, so both are
    // set again for each test.
    torv::port::systemProperties().set("File.basedir", "/Windows/appdb/");
    torv::port::systemProperties().set("torv.freespace.limit", "");
  }

  // 1 is a file, 2 a folder and -1 anything the port cannot or will not reach.
  std::int32_t state(const std::u16string& path) { return KRX_os_fileState(chars(path), count(path)); }
  // Folds status and handle into one value: the handle on success, -1 on failure. Flags 3 open for
  // reading and writing and create a missing file; 1 opens an existing file for reading.
  std::int32_t open(const std::u16string& path, std::int32_t flags) {
    std::int32_t handle = -1;
    return KRX_os_fileOpen(chars(path), count(path), flags, &handle) == 0 ? handle : -1;
  }
  std::int32_t write(std::int32_t handle, const std::string& bytes) {
    return KRX_os_fileWrite(handle, bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  std::int32_t accessModes(const std::u16string& path) { return KRX_os_fileAccessModes(chars(path), count(path)); }
  // Collects a whole listing. Each call yields one name and returns its length in units, while
  // listState and find carry the position from call to call. Zero and a negative answer both end
  // the loop, so a failed listing looks like an empty one here. The capacity is in units and
  // limits a single name, not the listing.
  std::vector<std::u16string> list(const std::u16string& path, std::int32_t capacity = 64) {
    std::int32_t listState = 1, find = -1;
    std::vector<std::u16string> names;
    std::vector<std::uint16_t> out(static_cast<std::size_t>(capacity));
    for (std::int32_t n; (n = KRX_os_fileReadList(chars(path), count(path), &listState, &find, out.data(), capacity)) > 0;) {
      names.emplace_back(reinterpret_cast<const char16_t*>(out.data()), static_cast<std::size_t>(n));
    }
    // The search is closed after the loop, whatever ended it.
    EXPECT_EQ(0, KRX_os_fileCloseList(find));
    return names;
  }

  ScratchDir device_;
  ScratchDir outside_;
};

TEST_F(FilePort, PathsThatLeaveTheRootReachNothing) {
  outside_.write("secret", "keep");
  device_.write("inside/file", "x");
  // Three kinds of link: to a folder outside, to a file outside, and to a name that does not exist
  // there yet. The last would let a careless open create a file outside the root.
  ASSERT_EQ(0, symlink(outside_.path().c_str(), device_.file("out").c_str()));
  ASSERT_EQ(0, symlink(outside_.file("secret").c_str(), device_.file("inside/link").c_str()));
  ASSERT_EQ(0, symlink(outside_.file("made").c_str(), device_.file("dangling").c_str()));
  // The first two climb above the root by "..": in the second, "a" takes one step down and the two
  // ".." take two up. The others go through a link, in the middle of the path or at its end, and
  // both separators occur.
  const std::u16string refused[] = {u"\\..\\..\\etc\\passwd", u"\\a\\..\\..\\x", u"/out/secret", u"\\inside\\link",
                                    u"\\dangling", u"\\out\\new"};
  for (const std::u16string& path : refused) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    EXPECT_EQ(-1, state(path));
    // Flags 3 would create what is missing, so following \dangling would make "made" outside and
    // \out\new would make "new". Both are looked for after the loop.
    EXPECT_EQ(-1, open(path, 3));
    EXPECT_EQ(-1, KRX_os_fileSize(chars(path), count(path)));
    EXPECT_EQ(-1, KRX_os_fileDelete(chars(path), count(path)));
    EXPECT_EQ(-1, KRX_os_fileMkdir(chars(path), count(path)));
    EXPECT_EQ(-1, KRX_os_fileSetWritable(chars(path), count(path), 0));
    EXPECT_EQ(-1, KRX_os_fileSetHidden(chars(path), count(path), 1));
    EXPECT_EQ(-1, KRX_os_fileDirectorySize(chars(path), count(path), 1));
    const std::u16string target = u"\\inside\\moved";
    // The refused path is tried as the source of a rename here and as its target in the next call.
    EXPECT_EQ(-1, KRX_os_fileRename(chars(path), count(path), chars(target), count(target)));
    EXPECT_EQ(-1, KRX_os_fileRename(chars(u"\\inside\\file"), 13, chars(path), count(path)));
  }
  EXPECT_EQ("keep", outside_.read("secret"));
  EXPECT_FALSE(std::filesystem::exists(outside_.file("made")));
  EXPECT_FALSE(std::filesystem::exists(outside_.file("new")));
  // SetWritable with 0 and SetHidden with 1 were called on links to this file, so its mode is
  // checked as well as its text: the owner may still write and the sticky bit is not set.
  struct stat info {};
  ASSERT_EQ(0, stat(outside_.file("secret").c_str(), &info));
  EXPECT_TRUE(info.st_mode & S_IWUSR);
  EXPECT_FALSE(info.st_mode & S_ISVTX);
  // Links are neither files nor folders in a listing either.
  EXPECT_EQ(std::vector<std::u16string>{u"\\inside\\file"}, list(u"\\inside\\"));
}

// A folder swapped for a link to outside, again and again, while files
// inside it are written, changed and deleted: the walk never follows it.
TEST_F(FilePort, ALinkSwappedInAfterACheckLeadsNowhere) {
  // One file for each kind of change: victim is opened, written and cut, locked has its attributes
  // changed, doomed is deleted.
  for (const char* name : {"victim", "locked", "doomed"}) outside_.write(name, "keep");
  device_.write("swap/doomed", "");
  const std::string folder = device_.file("swap");
  const std::string parked = device_.file("parked");
  std::atomic<bool> done{false};
  // Each pass moves the real folder aside, puts a link to the outside folder in its place, removes
  // the link and moves the folder back. The main thread can therefore meet the folder, the link or
  // nothing at any step of a path.
  torv::platform::Thread swapper(64 * 1024, [&] {
    while (!done.load()) {
      // A failed rename goes back to the loop condition, so the thread still notices when it is
      // told to stop.
      if (::rename(folder.c_str(), parked.c_str()) != 0) continue;
      // Unlinks only what it has just made; if the link could not be created, nothing is removed.
      if (symlink(outside_.path().c_str(), folder.c_str()) == 0) unlink(folder.c_str());
      ::rename(parked.c_str(), folder.c_str());
    }
  });
  // The results inside the loop go unchecked, since success and refusal are both right depending
  // on what the swapper has in place. What counts is the outside folder afterwards.
  for (int i = 0; i < 400; i++) {
    std::int32_t handle = open(u"\\swap\\victim", 3);
    if (handle >= 0) {
      // Through the link, these two calls would turn the outside "keep" into "c". In the real
      // folder they work on a victim file created by the open.
      write(handle, "changed");
      KRX_os_fileTruncate(handle, 1);
      KRX_os_fileClose(handle);
    }
    // The device's own folder has no file named locked, so these two calls could find one only by
    // following the link.
    KRX_os_fileSetWritable(chars(u"/swap/locked"), 12, 0);
    KRX_os_fileSetHidden(chars(u"/swap/locked"), 12, 1);
    KRX_os_fileDelete(chars(u"/swap/doomed"), 12);
    KRX_os_fileMkdir(chars(u"/swap/made"), 10);
  }
  done.store(true);
  // The swapper uses local variables and the scratch folders, so it must have ended before the
  // checks and before the fixture goes.
  swapper.join();
  for (const char* name : {"victim", "locked", "doomed"}) EXPECT_EQ("keep", outside_.read(name)) << name;
  struct stat info {};
  ASSERT_EQ(0, stat(outside_.file("locked").c_str(), &info));
  EXPECT_TRUE(info.st_mode & S_IWUSR);
  EXPECT_FALSE(info.st_mode & S_ISVTX);
  EXPECT_FALSE(std::filesystem::exists(outside_.file("made")));
}

TEST_F(FilePort, AccessModesProtectTheBaseFolderAndEverythingInIt) {
  // The expected modes are 3 for full access and 0 for none. Paths are resolved before they are
  // compared, so \Windows\appdb\..\other is free and \Windows\appdb\..\appdb\x is protected. ASCII
  // case does not matter, and the match must end at a whole name: appdbx is another folder.
  struct Case {
    std::u16string path;
    std::int32_t modes;
  } cases[] = {
      {u"/Windows/appdb/", 0},
      {u"\\Windows\\appdb", 0},
      {u"\\Windows\\appdb\\selector.utf", 0},
      {u"/WINDOWS/AppDB/x", 0},
      {u"\\Windows\\appdb\\..\\appdb\\x", 0},
      {u"\\Windows\\.\\appdb\\sub\\deeper", 0},
      {u"\\Windows\\appdbx", 3},
      {u"\\Windows\\", 3},
      {u"\\Windows\\appdb\\..\\other", 3},
      {u"\\Windows\\appdb\u00e9", 3},
      {u"\\Windows\\appd\u00e9\\x", 3},
      {u"\\..\\Windows\\appdb", 0},  // cannot be resolved: no access
      {u"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.modes, accessModes(c.path)) << std::string(c.path.begin(), c.path.end());
  // A base folder named with a character above 127 is matched exactly, never skipped.
  torv::port::systemProperties().set("File.basedir", "/Donn\xc3\xa9" "es/");
  EXPECT_EQ(0, accessModes(u"\\DONN\u00e9ES\\x"));
  EXPECT_EQ(3, accessModes(u"\\Donn\u00c9es\\x"));
  EXPECT_EQ(3, accessModes(u"\\Donnxes\\x"));
}

TEST_F(FilePort, ReadsAndWritesThroughHandles) {
  std::int32_t handle = open(u"/data.bin", 3);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(1, state(u"\\data.bin"));
  EXPECT_EQ(5, write(handle, "hello"));
  // Position 2 of "hello" leaves three bytes, so the read of 8 below returns 3 and the one after
  // it reports the end with -3.
  ASSERT_EQ(0, KRX_os_fileSeek(handle, 2));
  char buffer[8] = {};
  EXPECT_EQ(0, KRX_os_fileRead(handle, buffer, 0));  // nothing asked mid-file
  EXPECT_EQ(3, KRX_os_fileRead(handle, buffer, 8));
  EXPECT_EQ("llo", std::string(buffer, 3));
  // At the end of the file even a request for no bytes answers -3, unlike the same request in the
  // middle, which gave 0.
  EXPECT_EQ(-3, KRX_os_fileRead(handle, buffer, 0));
  EXPECT_EQ(-3, KRX_os_fileRead(handle, buffer, 8));
  // A negative count is an error, -1, and not the end of the file, although the position is at the
  // end.
  EXPECT_EQ(-1, KRX_os_fileRead(handle, buffer, -1));
  // A seek beyond the end extends the file; truncation keeps a position below the new end.
  ASSERT_EQ(0, KRX_os_fileSeek(handle, 10));
  EXPECT_EQ(10, KRX_os_fileSize(chars(u"/data.bin"), 9));
  ASSERT_EQ(0, KRX_os_fileSeek(handle, 1));
  // The file is now "hell" and the position stays at 1, so the next read gets "ell" and stops at
  // the new end.
  ASSERT_EQ(0, KRX_os_fileTruncate(handle, 4));
  EXPECT_EQ(3, KRX_os_fileRead(handle, buffer, 8));
  EXPECT_EQ("ell", std::string(buffer, 3));
  // The position was 4 and the file now ends at 2.
  ASSERT_EQ(0, KRX_os_fileTruncate(handle, 2));
  EXPECT_EQ(-3, KRX_os_fileRead(handle, buffer, 8));  // the position fell to the new end
  EXPECT_EQ(-1, KRX_os_fileSeek(handle, -1));
  EXPECT_EQ(0, KRX_os_fileFlush(handle));
  EXPECT_EQ(0, KRX_os_fileClose(handle));
  EXPECT_EQ("he", device_.read("data.bin"));
  // A closed handle is stale, even once its slot is taken again.
  std::int32_t again = open(u"/data.bin", 1);
  ASSERT_GE(again, 0);
  EXPECT_NE(handle, again);
  // The old handle is tried while the same file is open again under a new one. Answering to it
  // would let a late write or close hit a file its holder did not open. The other values were not
  // handed out here.
  for (std::int32_t stale : {handle, -1, 0, 255, 0x7FFFFFFF}) {
    EXPECT_EQ(-1, KRX_os_fileRead(stale, buffer, 1)) << stale;
    EXPECT_EQ(-1, write(stale, "x")) << stale;
    EXPECT_EQ(-1, KRX_os_fileSeek(stale, 0)) << stale;
    EXPECT_EQ(-1, KRX_os_fileClose(stale)) << stale;
  }
  // Refused by the flags of the open, not by the file, which was written through the first handle.
  EXPECT_EQ(-1, write(again, "x"));  // opened for reading only
  EXPECT_EQ(0, KRX_os_fileClose(again));
  EXPECT_EQ(-1, open(u"/missing", 1));  // reading opens only what exists
  EXPECT_EQ(-1, state(u"/missing"));
}

TEST_F(FilePort, WritesNeverGrowBeyondTheBaseFolderVolumesFreeSpace) {
  // The property caps the free space the port reports, here to four bytes, so the test does not
  // depend on the real volume.
  torv::port::systemProperties().set("torv.freespace.limit", "4");
  std::int32_t handle = open(u"\\Card\\f", 3);
  EXPECT_EQ(-1, handle);  // the folder does not exist
  ASSERT_EQ(0, KRX_os_fileMkdir(chars(u"\\Card"), 5));
  handle = open(u"\\Card\\f", 3);
  ASSERT_GE(handle, 0);
  // Five bytes do not fit into four, and the write is refused whole: no part of "hello" is stored,
  // as the next write starts at position 0.
  EXPECT_EQ(-1, write(handle, "hello"));
  EXPECT_EQ(4, write(handle, "four"));
  ASSERT_EQ(0, KRX_os_fileSeek(handle, 0));
  EXPECT_EQ(4, write(handle, "FOUR"));  // overwriting needs no room
  // The file is 4 bytes long. A seek to 9 would grow it by 5, more than the limit, while 8 grows
  // it by exactly 4.
  EXPECT_EQ(-1, KRX_os_fileSeek(handle, 9));
  EXPECT_EQ(0, KRX_os_fileSeek(handle, 8));
  // Still 4 after the file has grown to 8 bytes: the limit is the free space reported at any time
  // and is not used up by writing.
  EXPECT_EQ(4, KRX_os_fileAvailableSize(chars(u"\\Card\\f"), 7));
  EXPECT_GT(KRX_os_fileTotalSize(chars(u"\\Card\\f"), 7), 0);
  EXPECT_EQ(0, KRX_os_fileClose(handle));
  // The length is given because the expected text holds zero bytes, which fill the gap made by the
  // seek; without it the literal would end after "FOUR".
  EXPECT_EQ(std::string("FOUR\0\0\0\0", 8), device_.read("Card/f"));
}

// Writes within the room the last check found ask the volume no more; a
// changed limit, or a file grown by a seek, is seen at the next write.
TEST_F(FilePort, RoomKeptBetweenWritesFollowsTheLimitAndSeeks) {
  torv::port::systemProperties().set("torv.freespace.limit", "100");
  std::int32_t handle = open(u"/g", 3);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(4, write(handle, "four"));
  EXPECT_EQ(4, write(handle, "more"));
  // After 8 bytes under a limit of 100 there is plenty of kept room. The four-byte write below
  // must fail all the same, so the changed limit has to discard that room.
  torv::port::systemProperties().set("torv.freespace.limit", "2");
  EXPECT_EQ(-1, write(handle, "four"));
  EXPECT_EQ(2, write(handle, "ok"));
  torv::port::systemProperties().set("torv.freespace.limit", "10");
  EXPECT_EQ(4, write(handle, "four"));  // room for 6 more is kept
  // The file has 14 bytes here: 4 + 4 + 2 + 4. Growing it to 24 takes 10, more than the 6 still
  // kept but no more than the limit, so the free space has to be asked again.
  ASSERT_EQ(0, KRX_os_fileSeek(handle, 24));  // 10 more bytes: within the limit
  // Eleven bytes at the end of the file are one more than the limit of 10.
  EXPECT_EQ(-1, write(handle, "elevenbytes"));
  EXPECT_EQ(4, write(handle, "tail"));
  EXPECT_EQ(0, KRX_os_fileClose(handle));
  // 24 bytes after the seek and 4 of "tail".
  EXPECT_EQ(28u, device_.read("g").size());
}

TEST_F(FilePort, DirectorySizeWalksADeepTreeWithoutRecursion) {
  std::string folder;
  std::int64_t expected = 0;
  // Level n holds one file of n bytes, so a skipped or doubled level changes the sum. The levels
  // add up to 120 * 121 / 2 = 7260, and with the 5 bytes of "own" the whole tree has 7265. The
  // deepest path is 246 units long.
  for (int level = 1; level <= 120; level++) {
    folder += "d/";
    device_.write("top/" + folder + "f", std::string(static_cast<std::size_t>(level), 'x'));
    expected += level;
  }
  device_.write("top/own", "12345");
  EXPECT_EQ(expected + 5, KRX_os_fileDirectorySize(chars(u"/top"), 4, 1));
  // With the last argument 0 the subfolders are left out, which leaves the 5 bytes of "own". The
  // trailing separator makes no difference.
  EXPECT_EQ(5, KRX_os_fileDirectorySize(chars(u"\\top\\"), 5, 0));
  EXPECT_EQ(-1, KRX_os_fileDirectorySize(chars(u"/none"), 5, 1));
  std::u16string longest(257, u'a');
  longest[0] = u'\\';
  EXPECT_EQ(-1, KRX_os_fileDirectorySize(chars(longest), count(longest), 1));
}

TEST_F(FilePort, RenameNeverReplaces) {
  device_.write("a", "first");
  device_.write("b", "second");
  device_.write("dir/x", "");
  // The host's plain rename would replace the file b without a word, so the port has to refuse an
  // existing target itself. Both files are read back to show that neither was touched.
  EXPECT_EQ(-1, KRX_os_fileRename(chars(u"/a"), 2, chars(u"/b"), 2));
  EXPECT_EQ(-1, KRX_os_fileRename(chars(u"/a"), 2, chars(u"/dir"), 4));
  EXPECT_EQ("first", device_.read("a"));
  EXPECT_EQ("second", device_.read("b"));
  // Source and target may use different separators, and the target folder must already exist.
  EXPECT_EQ(0, KRX_os_fileRename(chars(u"/a"), 2, chars(u"\\dir\\c"), 6));
  EXPECT_EQ("first", device_.read("dir/c"));
  EXPECT_EQ(-1, state(u"/a"));
}

// A file moved over another in one step; folders on either side, and paths
// that leave the root, are refused and change nothing.
TEST_F(FilePort, ReplaceMovesOneFileOverAnother) {
  device_.write("new", "fresh");
  device_.write("old", "stale");
  device_.write("dir/x", "");
  device_.write("empty/.keep", "");
  EXPECT_EQ(0, KRX_os_fileReplace(chars(u"/new"), 4, chars(u"/old"), 4));
  EXPECT_EQ("fresh", device_.read("old"));
  EXPECT_EQ(-1, state(u"/new"));
  // The target need not exist, only its folder: \dir\made is new, while /none/x below is refused.
  EXPECT_EQ(0, KRX_os_fileReplace(chars(u"/old"), 4, chars(u"\\dir\\made"), 9));
  EXPECT_EQ("fresh", device_.read("dir/made"));
  device_.write("a", "kept");
  // Two folders, the root itself, a path above the root and a path in a folder that does not
  // exist.
  const std::u16string refusedTargets[] = {u"/dir", u"/empty", u"/", u"/../outside", u"/none/x"};
  for (const std::u16string& target : refusedTargets) {
    SCOPED_TRACE(std::string(target.begin(), target.end()));
    EXPECT_EQ(-1, KRX_os_fileReplace(chars(u"/a"), 2, chars(target), count(target)));
  }
  // A folder is refused as the source too, as is a missing file, and the target keeps its text in
  // both cases.
  EXPECT_EQ(-1, KRX_os_fileReplace(chars(u"/dir"), 4, chars(u"/a"), 2));
  EXPECT_EQ(-1, KRX_os_fileReplace(chars(u"/missing"), 8, chars(u"/a"), 2));
  EXPECT_EQ("kept", device_.read("a"));
  EXPECT_EQ(2, state(u"/dir"));
  EXPECT_EQ(1, state(u"/dir/x"));
  // Nothing named secret exists outside in this test, so the link dangles. Moving a file through
  // it would create that name, which the check below rules out; the link is refused as target and
  // as source.
  ASSERT_EQ(0, symlink(outside_.file("secret").c_str(), device_.file("link").c_str()));
  EXPECT_EQ(-1, KRX_os_fileReplace(chars(u"/a"), 2, chars(u"/link"), 5));
  EXPECT_EQ(-1, KRX_os_fileReplace(chars(u"/link"), 5, chars(u"/b"), 2));
  EXPECT_FALSE(std::filesystem::exists(outside_.file("secret")));
  EXPECT_EQ("kept", device_.read("a"));
}

TEST_F(FilePort, DeletesFilesAndEmptyFoldersOnly) {
  device_.write("full/x", "1");
  // A folder with something in it is refused and not emptied; it can go once its last file is
  // deleted.
  EXPECT_EQ(-1, KRX_os_fileDelete(chars(u"/full"), 5));
  EXPECT_EQ(0, KRX_os_fileDelete(chars(u"/full/x"), 7));
  EXPECT_EQ(2, state(u"/full/"));
  EXPECT_EQ(0, KRX_os_fileDelete(chars(u"/full"), 5));
  EXPECT_EQ(-1, state(u"/full"));
}

TEST_F(FilePort, AttributesStayWithTheFile) {
  device_.write("f", "1");
  const std::u16string path = u"/f";
  // These queries answer 0 for yes and -1 for no, so a new file is writable and not hidden.
  EXPECT_EQ(0, KRX_os_fileCanWrite(chars(path), 2));
  EXPECT_EQ(-1, KRX_os_fileIsHidden(chars(path), 2));
  EXPECT_EQ(0, KRX_os_fileSetWritable(chars(path), 2, 0));
  EXPECT_EQ(0, KRX_os_fileSetHidden(chars(path), 2, 1));
  EXPECT_EQ(-1, KRX_os_fileCanWrite(chars(path), 2));
  EXPECT_EQ(0, KRX_os_fileIsHidden(chars(path), 2));
  // Both attributes are turned back, to show that a write-protected file can be made writable
  // again and a hidden one shown.
  EXPECT_EQ(0, KRX_os_fileSetWritable(chars(path), 2, 1));
  EXPECT_EQ(0, KRX_os_fileSetHidden(chars(path), 2, 0));
  EXPECT_EQ(0, KRX_os_fileCanWrite(chars(path), 2));
  EXPECT_EQ(-1, KRX_os_fileIsHidden(chars(path), 2));
  // A missing file gets the same -1 as a protected one, so the answer alone does not tell them
  // apart.
  EXPECT_EQ(-1, KRX_os_fileCanWrite(chars(u"/g"), 2));
  std::int64_t modified = KRX_os_fileLastModified(chars(path), 2);
  // The time is in milliseconds since 1970: the bound lies in 2020, and a time in seconds, around
  // 1.7 thousand million, would fall far below it.
  EXPECT_GT(modified, 1600000000000LL);
  EXPECT_EQ(-1, KRX_os_fileLastModified(chars(u"/g"), 2));
}

TEST_F(FilePort, ListsFoldersWithThePathAsPassed) {
  EXPECT_EQ(0, KRX_os_fileMkdir(chars(u"\\empty"), 6));
  EXPECT_TRUE(list(u"\\empty").empty());
  device_.write("d/file", "");
  device_.write("d/sub/inner", "");
  device_.write("d/a-rather-long-name", "");
  // Names come back with the path in front, written as it was passed, and folders end in "/". The
  // host lists entries in no fixed order, so they are sorted before the comparison.
  std::vector<std::u16string> names = list(u"\\d\\");
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::u16string>{u"\\d\\a-rather-long-name", u"\\d\\file", u"\\d\\sub/"}), names);
  // A path written with "/" contributes nothing; an entry that does not fit is skipped.
  names = list(u"/d", 8);
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::u16string>{u"file", u"sub/"}), names);
  std::int32_t listState = 1, find = -1;
  std::uint16_t out[8];
  EXPECT_EQ(-1, KRX_os_fileReadList(chars(u"/none"), 5, &listState, &find, out, 8));
  // No search was opened, so find keeps its -1 and there is nothing to close.
  EXPECT_EQ(-1, find);
}

TEST_F(FilePort, ChecksNamesAndRefusesUnusablePaths) {
  struct Case {
    std::u16string name;
    std::int32_t kind;
    std::int32_t result;
  } cases[] = {
      {u"file.txt", 1, 0}, {u"C:", 1, 0},     {u"ab:", 1, -1},   {u":a", 1, -1}, {u"a\\b", 2, -1},
      {u"*.txt", 3, 0},    {u"*.txt", 1, -1}, {u"", 1, -1},      {std::u16string(1, u'\0'), 1, -1},
      {std::u16string(259, u'a'), 1, 0},      {std::u16string(260, u'a'), 1, -1},
  };
  // A colon is accepted as the second character, as in "C:", and refused in first or third place.
  // The star passes with kind 3 and fails with kind 1. The longest name accepted has 259 units.
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, KRX_os_fileCheckName(chars(c.name), count(c.name), c.kind)) << c.name.size();
  }
  std::u16string tooLong(259, u'a');
  EXPECT_EQ(-1, state(tooLong));
  EXPECT_EQ(-1, state(u""));
  // A lone surrogate has no UTF-8 form, so no host name can be made from it.
  EXPECT_EQ(-1, state(std::u16string(1, u'\xD800')));
  // The root itself counts as a folder.
  EXPECT_EQ(2, state(u"/"));
}

}  // namespace
