/*
 * Reads a table of numbered strings from a byte image and looks them up. parse checks every count
 * and offset against the real size before using it and returns a library only if the whole image
 * fits together; find then relies on those checks and tests no bounds itself. The image holds a
 * 12-byte header, 12-byte entries, a unit count and the UTF-16 pool, with all numbers
 * little-endian.
 */
#include "port/language_library.h"

#include <algorithm>

namespace torv::port {

namespace {

constexpr std::uint8_t kMagic[4] = {'T', 'M', 'U', 'I'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kEntryBytes = 12;

// The bytes 34 12 (hex) give 0x1234. The caller makes sure that at + 1 is within the span.
std::uint16_t half(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

std::optional<LanguageLibrary> LanguageLibrary::parse(std::span<const std::uint8_t> bytes,
                                                      std::uint16_t expectedLanguage) {
  if (bytes.size() < kHeaderBytes || bytes.size() > kLanguageLibraryMaxBytes ||
      !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()) || half(bytes, 4) != kVersion) {
    return std::nullopt;
  }
  LanguageLibrary library;
  library.language_ = half(bytes, 6);
  // An expected language of 0 accepts any.
  if (expectedLanguage != 0 && library.language_ != expectedLanguage) return std::nullopt;
  // The size limit keeps every product below in range of size_t.
  std::size_t count = word(bytes, 8);
  // Bounds the count by the bytes present, so poolAt cannot pass the end and the subtraction below
  // cannot wrap.
  if (count > (bytes.size() - kHeaderBytes) / kEntryBytes) return std::nullopt;
  std::size_t poolAt = kHeaderBytes + count * kEntryBytes;
  if (bytes.size() - poolAt < 4) return std::nullopt;
  std::size_t poolUnits = word(bytes, poolAt);
  // The size must match exactly: one entry and five pool units make 12 + 12 + 4 + 10 = 38 bytes,
  // and trailing bytes are refused.
  if (poolUnits > (bytes.size() - poolAt - 4) / 2 || bytes.size() != poolAt + 4 + poolUnits * 2) return std::nullopt;

  library.entries_.reserve(count);
  for (std::size_t i = 0; i < count; i++) {
    std::size_t at = kHeaderBytes + i * kEntryBytes;
    Entry entry{word(bytes, at), word(bytes, at + 4), word(bytes, at + 8)};
    // Comparing units with what is left after first avoids a sum that could overflow. Numbers must
    // rise strictly, which rules out duplicates and gives find its sorted order.
    if (entry.units == 0 || entry.first > poolUnits || entry.units > poolUnits - entry.first ||
        (!library.entries_.empty() && entry.number <= library.entries_.back().number)) {
      return std::nullopt;
    }
    library.entries_.push_back(entry);
  }
  library.pool_.resize(poolUnits);
  for (std::size_t i = 0; i < poolUnits; i++) library.pool_[i] = static_cast<char16_t>(half(bytes, poolAt + 4 + i * 2));
  return library;
}

std::u16string_view LanguageLibrary::find(std::uint32_t number) const {
  auto found = std::lower_bound(entries_.begin(), entries_.end(), number,
                                [](const Entry& entry, std::uint32_t wanted) { return entry.number < wanted; });
  // Empty means not found, since parse refuses entries of no units. A view that is found points
  // into pool_, so it must not outlive the library.
  if (found == entries_.end() || found->number != number) return {};
  return std::u16string_view(pool_).substr(found->first, found->units);
}

}  // namespace torv::port
