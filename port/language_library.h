// A language resource: the runtime's texts in one language, found by number
// (category * 1000 + id). A language library is a file
// "torv.<language id in four lowercase hex digits>.mui" beside the
// executable; the executable's own table (executable_texts.h) has the same
// form. Both are written by texts/make_language_library.py from the text
// sources in texts/. Little-endian:
//
//   offset      size     field
//   0           4        magic "TMUI"
//   4           2        format version, 1
//   6           2        language id (0x0409 US English, 0x0407 German, ...)
//   8           4        text count n
//   12          12 * n   entries, numbers strictly ascending:
//                          number (u32), first unit in the pool (u32),
//                          units (u32, at least 1)
//   12 + 12n    4        pool size m in UTF-16 units
//   16 + 12n    2 * m    the pool: each text's UTF-16 units and one trailing
//                          unit beyond the text, counted in its units
//   16 + 12n + 2m        end of the file
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torv::port {

// Libraries larger than this are refused unread.
inline constexpr std::size_t kLanguageLibraryMaxBytes = 1u << 20;

class LanguageLibrary {
 public:
  // The resource in bytes, checked whole: nothing when the magic, version,
  // language id (when expected is not 0), sizes or entries are wrong.
  static std::optional<LanguageLibrary> parse(std::span<const std::uint8_t> bytes, std::uint16_t expectedLanguage);

  std::uint16_t language() const { return language_; }
  // The stored units of a text (the text and its trailing unit), empty when
  // the library has no text of that number.
  std::u16string_view find(std::uint32_t number) const;

 private:
  struct Entry {
    std::uint32_t number;
    std::uint32_t first;
    std::uint32_t units;
  };
  std::uint16_t language_ = 0;
  std::vector<Entry> entries_;
  std::u16string pool_;
};

}  // namespace torv::port
