// The java.lang natives that work without the runtime core: the console
// write (through the port's console) and the character reads of image
// strings. Objects are built by hand in the object model's layout, from the
// generated constants.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image_layout.h"

extern "C" {
extern const std::uint32_t torv_image[];
void Torv_Console_writeBytes(std::uint32_t array, std::int32_t offset, std::int32_t length);
std::uint32_t Torv_String_loadChar(std::uint32_t address);
std::uint32_t Torv_String_imageInternTable();
}

namespace {

namespace L = torv::layout;
using Address = std::uint32_t;

Address addr(const void* p) { return static_cast<Address>(reinterpret_cast<std::uintptr_t>(p)); }
std::uint32_t word(Address a) { return *reinterpret_cast<const std::uint32_t*>(a); }

// A heap-like array object: a type block whose word -1 gives the shape, then
// the object with its length and elements.
class FakeArray {
 public:
  FakeArray(std::uint32_t shape, const std::string& bytes) : words_(8 + (bytes.size() + 3) / 4, 0) {
    words_[1] = shape;                                          // type block word -1
    words_[4] = addr(&words_[2]);                               // object word 0: type block (word 0 at index 2)
    words_[4 + L::kArrayLength / 4] = static_cast<std::uint32_t>(bytes.size());
    auto* elements = reinterpret_cast<char*>(&words_[4 + L::kArrayElements / 4]);
    for (std::size_t i = 0; i < bytes.size(); i++) elements[i] = bytes[i];
  }
  Address address() const { return addr(&words_[4]); }

 private:
  std::vector<std::uint32_t> words_;
};

constexpr std::uint32_t kByteArray = static_cast<std::uint32_t>(L::kTbArray);
constexpr std::uint32_t kCharArray = static_cast<std::uint32_t>(L::kTbArray) | 1;

// Runs console writes with standard output caught in a pipe.
template <typename Writes>
std::string consoleOutput(Writes writes) {
  int fds[2];
  EXPECT_EQ(0, pipe(fds));
  int saved = dup(STDOUT_FILENO);
  dup2(fds[1], STDOUT_FILENO);
  close(fds[1]);
  writes();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string out;
  char buffer[256];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  return out;
}

// The slice goes through the port's console: lines prefixed "[JAVA]", the
// default encoding's bytes (ISO-8859-1) written as UTF-8.
TEST(ConsoleWrite, HandsTheSliceToThePortConsole) {
  FakeArray array(kByteArray, std::string("hello\n\xe9\n", 8));
  EXPECT_EQ("[JAVA]ello\n", consoleOutput([&] {
              Torv_Console_writeBytes(array.address(), 1, 3);
              Torv_Console_writeBytes(array.address(), 8, 0);
              Torv_Console_writeBytes(array.address(), 4, 2);
            }));
  EXPECT_EQ("[JAVA]\xC3\xA9\n", consoleOutput([&] { Torv_Console_writeBytes(array.address(), 6, 2); }));
}

TEST(ConsoleWriteDeathTest, RefusesWhatIsNoByteSlice) {
  GTEST_FLAG_SET(death_test_style, "fast");
  FakeArray bytes(kByteArray, "abcd");
  FakeArray chars(kCharArray, "abcd");
  FakeArray object(16, "abcd");
  struct Case {
    Address array;
    std::int32_t offset, length;
  } cases[] = {
      {0, 0, 0},                       // null
      {bytes.address() + 2, 0, 1},     // misaligned
      {chars.address(), 0, 1},         // not a byte array
      {object.address(), 0, 1},        // not an array
      {bytes.address(), -1, 1},        // negative offset
      {bytes.address(), 0, -1},        // negative length
      {bytes.address(), 2, 3},         // past the end
      {bytes.address(), 5, 0},         // offset past the end
      {bytes.address(), 1, 0x7FFFFFFF},  // length that wraps
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(Torv_Console_writeBytes(c.array, c.offset, c.length), testing::ExitedWithCode(70),
                "console write: invalid arguments")
        << c.offset << " " << c.length;
  }
}

// The first image String in the intern table's first non-empty bucket.
Address someImageString() {
  Address table = Torv_String_imageInternTable();
  for (std::uint32_t b = 0; b < word(table + L::kArrayLength); b++) {
    Address s = word(table + L::kArrayElements + 4 * b);
    if (s != 0 && word(s + L::kStringCount) > 0) return s;
  }
  return 0;
}

TEST(ImageStrings, InternTableComesFromTheHeader) {
  EXPECT_EQ(torv_image[L::kImageHeaderInternTable], Torv_String_imageInternTable());
  EXPECT_NE(0u, someImageString());
}

TEST(ImageStrings, CharactersAreReadFromThePool) {
  Address s = someImageString();
  ASSERT_NE(0u, s);
  Address chars = word(s + L::kStringOffset);
  for (std::uint32_t i = 0; i < word(s + L::kStringCount); i++) {
    EXPECT_EQ(*reinterpret_cast<const std::uint16_t*>(chars + 2 * i), Torv_String_loadChar(chars + 2 * i));
  }
}

TEST(ImageStringsDeathTest, RefusesAddressesOutsideTheImage) {
  GTEST_FLAG_SET(death_test_style, "fast");
  std::uint16_t outside = 'x';
  Address chars = word(someImageString() + L::kStringOffset);
  EXPECT_EXIT(Torv_String_loadChar(addr(&outside)), testing::ExitedWithCode(70), "String.loadChar: invalid arguments");
  EXPECT_EXIT(Torv_String_loadChar(chars + 1), testing::ExitedWithCode(70), "String.loadChar: invalid arguments");
  EXPECT_EXIT(Torv_String_loadChar(0), testing::ExitedWithCode(70), "String.loadChar: invalid arguments");
}

}  // namespace
