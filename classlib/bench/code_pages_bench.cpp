// Decoding rates of the double-byte code pages (not a test): 1 MB of text in
// each set, every char of its table in a shuffled order with one ASCII byte
// in eight, decoded in one call and in the 512-byte pieces a reader hands
// over. Prints MB/s of input, the best of five rounds.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "classlib/natives/codepages/code_pages.h"

namespace {

namespace C = torv::codepages;

double seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// About size bytes of text: the set's chars, found by decoding every pair
// of its lead range, encoded again in a fixed pseudo-random order.
std::vector<std::uint8_t> sampleText(std::int32_t key, std::size_t size) {
  std::vector<std::uint16_t> chars;
  for (std::uint32_t code = 0xA140; code <= 0xFEFE; code++) {
    std::uint8_t bytes[2] = {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)};
    std::uint16_t ch = 0;
    std::int32_t consumed = 0;
    if (C::codePageDecode(key, bytes, 2, &ch, 1, &consumed) == 1 && consumed == 2 && ch != 0xFFFD) chars.push_back(ch);
  }
  std::uint32_t seed = 12345;
  std::vector<std::uint16_t> text;
  for (std::size_t bytes = 0; bytes < size;) {
    seed = seed * 1103515245u + 12345u;
    bool ascii = (seed >> 16) % 8 == 0;
    text.push_back(ascii ? static_cast<std::uint16_t>('a' + (seed >> 8) % 26) : chars[(seed >> 8) % chars.size()]);
    bytes += ascii ? 1 : 2;
  }
  std::vector<std::uint8_t> bytes(text.size() * 2);
  std::int32_t n = C::codePageEncode(key, text.data(), static_cast<std::int32_t>(text.size()), bytes.data(),
                                     static_cast<std::int32_t>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(n));
  return bytes;
}

// MB/s of decoding the bytes in pieces of at most piece bytes, carrying an
// unconsumed lead into the next piece as a reader does.
double rate(std::int32_t key, const std::vector<std::uint8_t>& bytes, std::size_t piece) {
  std::vector<std::uint16_t> chars(bytes.size());
  double best = 0;
  for (int round = 0; round < 5; round++) {
    double start = seconds();
    std::size_t at = 0, out = 0;
    while (at < bytes.size()) {
      std::int32_t length = static_cast<std::int32_t>(std::min(piece, bytes.size() - at));
      std::int32_t consumed = 0;
      std::int32_t n = C::codePageDecode(key, bytes.data() + at, length, chars.data() + out,
                                         static_cast<std::int32_t>(chars.size() - out), &consumed);
      if (n < 0 || consumed == 0) break;
      at += static_cast<std::size_t>(consumed);
      out += static_cast<std::size_t>(n);
    }
    double elapsed = seconds() - start;
    if (at != bytes.size()) return 0;  // the text did not decode whole
    best = std::max(best, static_cast<double>(bytes.size()) / 1e6 / elapsed);
  }
  return best;
}

}  // namespace

int main() {
  struct Set {
    const char* name;
    std::int32_t key;
  } sets[] = {{"GB2312", 20936}, {"Big5", 950}};
  for (const Set& set : sets) {
    std::vector<std::uint8_t> text = sampleText(set.key, 1 << 20);
    std::printf("%-7s %zu bytes: %6.1f MB/s in one call, %6.1f MB/s in 512-byte pieces\n", set.name, text.size(),
                rate(set.key, text, text.size()), rate(set.key, text, 512));
  }
  return 0;
}
