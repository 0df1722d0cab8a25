// The prebuilt image as native code sees it: linked into this test at its
// fixed address, read through the generated layout constants only.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "image/tests/image_view.h"
#include "image_layout.h"

namespace {

using namespace torv::image_view;

// The canonical image String with these characters, through the intern table.
Address findInterned(const std::u16string& s) {
  // Each element of the table heads a chain of Strings, and 0 marks an empty bucket, so a miss
  // falls through to the final return.
  Address table = headerWord(L::kImageHeaderInternTable);
  // Masking with the bucket count less one picks a valid bucket only while that count is a power
  // of two. Elements are 4-byte addresses.
  Address string = word(table + L::kArrayElements + 4 * (javaHash(s) & (L::kInternBuckets - 1)));
  for (; string != 0; string = word(string + L::kStringNext)) {
    if (text(string) == s) return string;
  }
  return 0;
}

// RomImage.getProperty over the built-in table: String[16][] of key, value pairs.
const char16_t* const kAbsent = u"<absent>";
// A missing key answers the marker text, not an empty string, so a test can tell it from a
// property whose value is empty.
std::u16string property(const std::string& key) {
  Address table = headerWord(L::kImageHeaderPropertyTable);
  std::uint32_t length = word(table + L::kArrayLength);
  // The length is unsigned, so a negative hash is converted before the mask and still gives an
  // index below the length, which has to be a power of two.
  Address bucket = word(table + L::kArrayElements + 4 * (javaHash(u16(key)) & (length - 1)));
  if (bucket == 0) return kAbsent;
  // Keys sit at even indexes with their value right after. Testing i + 1 keeps a key without a
  // value from being read past the end.
  for (std::uint32_t i = 0; i + 1 < word(bucket + L::kArrayLength); i += 2) {
    if (text(word(bucket + L::kArrayElements + 4 * i)) == u16(key)) {
      return text(word(bucket + L::kArrayElements + 4 * (i + 1)));
    }
  }
  return kAbsent;
}


TEST(ImageHeader, WordsDescribeTheImageAndItsStatics) {
  EXPECT_EQ(addr(torv_image), headerWord(L::kImageHeaderImageBase));
  EXPECT_EQ(static_cast<Address>(L::kImageBase), addr(torv_image));
  EXPECT_EQ(addr(torv_statics), headerWord(L::kImageHeaderStaticsStart));
  // The reference statics come first and share the start of the area; the primitive part runs from
  // their end to the end of the whole area.
  EXPECT_EQ(headerWord(L::kImageHeaderStaticsStart), headerWord(L::kImageHeaderReferenceStaticsStart));
  EXPECT_LE(headerWord(L::kImageHeaderReferenceStaticsEnd), headerWord(L::kImageHeaderStaticsEnd));
  // The subtraction is unsigned, so an end below the start would wrap to a huge size and fail here
  // as well.
  EXPECT_LE(headerWord(L::kImageHeaderStaticsEnd) - headerWord(L::kImageHeaderStaticsStart),
            static_cast<std::uint32_t>(L::kStaticsReach));
  EXPECT_EQ(static_cast<std::uint32_t>(L::kImageStamp), headerWord(L::kImageHeaderIdentityStamp));
  // Pairs of header word index and expected value, written as literals: changing one of these
  // words in the image means changing it here too.
  struct { int word; std::uint32_t value; } fixed[] = {
      {0, 0},
      {L::kImageHeaderFirstBuilderWord, 0x29},
      {L::kImageHeaderSecondBuilderWord, 0x105D1005},
      {L::kImageHeaderThirdBuilderWord, 0x60400},
      {L::kImageHeaderInitialStack, 22000},
      {L::kImageHeaderMaximumStack, 0x8000},
      {L::kImageHeaderCompilerOptions, 0x02440F00},
      {L::kImageHeaderStackHeadroom, 12500},
      {L::kImageHeaderFourthBuilderWord, 0x401},
      {L::kImageHeaderThreadTableSize, 64},
      {L::kImageHeaderTickPeriod, 10000},
      {L::kImageHeaderFreeListEndSize - 1, 0},  // the end-of-free-list block's link
      {L::kImageHeaderFreeListEndSize, 0x7FFFFFFF},
      {L::kImageHeaderWords - 1, 0}};
  for (auto f : fixed) EXPECT_EQ(f.value, headerWord(f.word)) << "header word " << f.word;
  for (int w : {L::kImageHeaderInternTable, L::kImageHeaderClassList, L::kImageHeaderPropertyTable}) {
    EXPECT_TRUE(inImage(headerWord(w))) << "header word " << w;
  }
  // Strictly greater, so that one slot for each class record still leaves at least one over.
  EXPECT_GT(headerWord(L::kImageHeaderMonitorSlots), classCount());
}

// The directory of header word 33: the map table of each of the two code
// regions, each lying in the image after the code it covers, then the image base.
TEST(ImageHeader, MapDirectoryListsOneTablePerCodeRegion) {
  Address directory = headerWord(L::kImageHeaderMapDirectory);
  ASSERT_TRUE(inImage(directory));
  // Word 0 counts the tables, words 1 and 2 hold their addresses. This is an ASSERT because the
  // loop below relies on that shape.
  ASSERT_EQ(2u, word(directory));
  for (int i = 1; i <= 2; i++) {
    Address table = word(directory + 4 * i);
    ASSERT_TRUE(inImage(table)) << "table " << i;
    Address codeStart = word(table);
    EXPECT_TRUE(inImage(codeStart)) << "table " << i;
    // The table's first word is where its code starts and the word at byte 8 is that code's
    // length, so the sum is the code's end, which may touch the table but not overlap it.
    EXPECT_LE(codeStart + word(table + 8), table) << "table " << i;
    EXPECT_GT(word(table + 12), 0u) << "table " << i;
    EXPECT_GE(word(table + 16), 1u) << "table " << i;
  }
  // Byte 12 is word 3, the one after the count and the two table addresses.
  EXPECT_EQ(addr(torv_image), word(directory + 12));
}

TEST(ImageStatics, MirrorLiesInThePrimitivePartWithinReach) {
  Address mirror = addr(torv_statics_mirror);
  EXPECT_EQ(0u, mirror & 3);
  EXPECT_GE(mirror, headerWord(L::kImageHeaderReferenceStaticsEnd));
  EXPECT_LE(mirror + 4 * L::kStaticsMirrorWords, headerWord(L::kImageHeaderStaticsEnd));
}

TEST(ImageStatics, AreaIsZeroBeforeBoot) {
  // This reads the live statics of the test process, so it holds only while nothing run earlier in
  // that process has written to them.
  for (Address a = headerWord(L::kImageHeaderStaticsStart); a < headerWord(L::kImageHeaderStaticsEnd); a += 4) {
    ASSERT_EQ(0u, word(a)) << std::hex << a;
  }
}

TEST(ImageClassList, ElementPIsClassNumberPPlus16) {
  ASSERT_GT(classCount(), 10u);
  EXPECT_EQ(u"java.lang.Object", text(word(classAt(0) + L::kClassName)));
  std::set<std::uint32_t> slots;
  for (std::uint32_t p = 0; p < classCount(); p++) {
    Address cls = classAt(p);
    EXPECT_EQ(p + 16, word(cls + L::kClassIndex));
    EXPECT_EQ(std::uint32_t(L::kMarkImage), word(cls + L::kHeaderWord) & 3);
    std::uint32_t flags = word(cls + L::kClassFlags);
    // Comparing the masked flags with the mask itself demands that all of its bits are set, not
    // just one.
    EXPECT_EQ(std::uint32_t(L::kClassImageStates), flags & L::kClassImageStates) << p;
    EXPECT_TRUE(flags & L::kClassImage);
    std::uint32_t lock = word(cls + L::kLockWord);
    EXPECT_EQ(1u, lock & 1);
    // The low bit was just checked to be 1, so lock words that differ do so in the bits above it.
    EXPECT_TRUE(slots.insert(lock).second) << "two class records share a monitor slot";
  }
}

TEST(ImageClassList, FindsClassesByNameWithTheirLayout) {
  // The depth counts superclasses: RuntimeException has 3, namely Exception, Throwable and Object.
  // Sizes are in bytes and need not be multiples of 4, as String's 30 shows.
  struct { const char* name; std::int32_t size; std::uint32_t depth; } classes[] = {
      {"java.lang.Object", 12, 0}, {"java.lang.String", 30, 1}, {"java.lang.Class", 84, 1},
      {"java.lang.RuntimeException", 20, 3}};
  for (auto c : classes) {
    Address cls = findClass(c.name);
    ASSERT_NE(0u, cls) << c.name;
    EXPECT_EQ(c.size, static_cast<std::int32_t>(word(cls + L::kClassInstanceSize))) << c.name;
    EXPECT_EQ(c.depth, word(cls + L::kClassVtableInfo) & 0xFFFF) << c.name;
  }
  EXPECT_EQ(0u, findClass("java.lang.NoSuchClass"));
  EXPECT_EQ(0u, word(findClass("java.lang.Object") + L::kClassSuperclass));
  EXPECT_EQ(findClass("java.lang.Object"), word(findClass("java.lang.String") + L::kClassSuperclass));
  Address intArray = findClass("[I");
  ASSERT_NE(0u, intArray);
  Address tb = word(intArray + L::kClassTypeBlock);
  EXPECT_EQ(0x80000002u, word(tb - 4));
  // The first word of a type block leads back to its class record, so the two point at each other.
  EXPECT_EQ(intArray, word(tb));
}

TEST(ImageTypeBlocks, ClassRecordsAndStringsPointAtTheirClassesBlocks) {
  Address classClass = findClass("java.lang.Class");
  Address stringClass = findClass("java.lang.String");
  Address classBlock = word(classClass + L::kClassTypeBlock);
  ASSERT_NE(0u, classBlock);
  EXPECT_EQ(classClass, word(classBlock));
  // A class record is itself an instance of java.lang.Class, so even Object's record carries the
  // type block of Class.
  EXPECT_EQ(classBlock, word(findClass("java.lang.Object") + L::kTypeBlock));
  // Reference map of java.lang.Class, downward from typeBlock - 22, then -(2 * entries).
  std::set<int> offsets;
  Address entry = classBlock + L::kTbReferenceMap;
  // The entries are read as signed, since the negative end mark would otherwise look like one more
  // positive offset and the loop would run on.
  for (; static_cast<std::int16_t>(half(entry)) > 0; entry -= 2) offsets.insert(static_cast<std::int16_t>(half(entry)));
  EXPECT_EQ((std::set<int>{16, 20, 24, 60, 64, 68, 72, 76, 80}), offsets);
  // The loop stops with entry on the end mark. Nine 2-byte entries give -18, the distance in bytes
  // from the first entry down to here.
  EXPECT_EQ(-2 * 9, static_cast<std::int16_t>(half(entry)));
  Address name = findInterned(u"java.lang.String");
  ASSERT_NE(0u, name);
  EXPECT_EQ(word(stringClass + L::kClassTypeBlock), word(name + L::kTypeBlock));
  EXPECT_EQ(30u, word(word(stringClass + L::kClassTypeBlock) - 4));
}

TEST(ImageStrings, InternTableFindsEveryClassNameOnce) {
  for (std::uint32_t p = 0; p < classCount(); p++) {
    Address name = word(classAt(p) + L::kClassName);
    // Addresses are compared, not texts, so a class name that is a second copy of an interned
    // String fails.
    EXPECT_EQ(name, findInterned(text(name))) << "class " << p;
    EXPECT_EQ(1, *reinterpret_cast<const std::uint8_t*>(name + L::kStringInterned));
    EXPECT_EQ(1, *reinterpret_cast<const std::uint8_t*>(name + L::kStringImageMark));
  }
  EXPECT_EQ(0u, findInterned(u"no such text in the image"));
}

TEST(ImageSymbols, MethodIdsMapBackToTheirNames) {
  Address object = findClass("java.lang.Object");
  std::set<std::string> names;
  // A set is enough because row order does not matter here and overloads share one name.
  for (std::uint32_t i = 0; i < methodCount(object); i++) names.insert(methodName(methodRow(object, i)));
  for (const char* expected : {"<init>", "equals", "hashCode", "getClass", "toString"}) {
    EXPECT_TRUE(names.count(expected)) << expected;
  }
}

TEST(ImageProperties, BuiltInTableAnswersByHashBucket) {
  EXPECT_EQ(u"Torv-Quickfold", property("microedition.platform"));
  EXPECT_EQ(u"0C", property("microedition.smartcardslots"));  // both in bucket 0
  EXPECT_EQ(u"true", property("supports.mixing"));
  EXPECT_EQ(u"com.torv.midp.DevSimMidpToolkit", property("com.torv.midp.MIDPToolkit"));
  EXPECT_EQ(u"/PendingInstall/", property("Ams.pending-install-dir"));
  // The last character is added to the hash unmultiplied, and 'w' (119) is 16 above 'g' (103), so
  // with 16 buckets this key lands where supports.mixing does and only the text comparison can
  // refuse it.
  EXPECT_EQ(kAbsent, property("supports.mixinw"));  // bucket 0 as well, another key
  EXPECT_EQ(kAbsent, property("no.such.property"));
}

}  // namespace
