// The tables of the native code pages. Their contents are generated at build
// time from the locales package's charmaps (generate_tables.py); this header
// fixes their shapes.
#pragma once

#include <cstdint>

namespace torv::codepages {

inline constexpr std::uint16_t kUnmapped = 0xFFFD;

// A char above 0x7F and the byte it encodes to.
struct SingleByteCode {
  std::uint16_t ch;
  std::uint8_t byte;
};

// One single-byte set: the chars of 0xA1-0xFF (kUnmapped where undefined)
// and its encodings sorted by char.
struct SingleByteSet {
  std::int32_t key;
  const std::uint16_t* high;
  const SingleByteCode* reverse;
  std::int32_t reverseCount;
};

// A record of a double-byte reverse index: the 32 chars from first, bit i of
// present set when first + i has a code; its codes start at codes[rank].
struct ReverseRecord {
  std::uint16_t first;
  std::uint16_t rank;
  std::uint32_t present;
};

struct ReverseIndex {
  const ReverseRecord* records;  // sorted by first
  std::int32_t recordCount;
  const std::uint16_t* codes;    // lead byte << 8 | trail byte, in char order
  std::int32_t codeCount;
};

extern const SingleByteSet kSingleByteSets[];
extern const std::int32_t kSingleByteSetCount;

// GB2312 (EUC): rows for leads 0xA1-0xA9 and 0xB0-0xF7, columns for trails 0xA1-0xFE.
inline constexpr std::int32_t kGb2312Rows = 81;
extern const std::uint16_t kGb2312Decode[kGb2312Rows * 94];
extern const ReverseIndex kGb2312Index;

// Big5: rows for leads 0xA1-0xF9, columns 0-62 for trails 0x40-0x7E and
// 63-156 for 0xA1-0xFE. The index also covers the supplementary leads.
inline constexpr std::int32_t kBig5Rows = 89;
extern const std::uint16_t kBig5Decode[kBig5Rows * 157];
extern const ReverseIndex kBig5Index;

}  // namespace torv::codepages
