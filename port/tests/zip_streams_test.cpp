// The port's zlib streams: the inflate loop (raw and zlib-wrapped), the
// deflate step with the compiled-image parameters, the checked handles and
// the CRC-32, against zlib called directly.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "port/zip_inflate.h"
#include "port/zip_streams.h"

namespace {

using namespace torv::port;
using Bytes = std::vector<std::uint8_t>;

// Text that compresses well: six words in a random order. The fixed seed makes it the same on each
// run, and the inner size check cuts the last word to reach the exact size.
Bytes text(std::size_t size) {
  static const char* words[] = {"java ", "runtime ", "inflate ", "stream ", "archive ", "class\n"};
  std::mt19937 random(11);
  Bytes out;
  while (out.size() < size) {
    for (const char* c = words[random() % 6]; *c && out.size() < size; c++) out.push_back(static_cast<std::uint8_t>(*c));
  }
  return out;
}

// Data that hardly compresses, made of the low byte of each random number; the same seed gives the
// same bytes.
Bytes noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes out(size);
  for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

// Compressed by zlib directly: raw (window bits negative) or wrapped.
Bytes compress(const Bytes& data, int windowBits, int level = 6) {
  z_stream s{};
  EXPECT_EQ(Z_OK, deflateInit2(&s, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY));
  // deflateBound allows for the worst case, so a single call with Z_FINISH can reach the end of
  // the stream.
  Bytes out(deflateBound(&s, data.size()) + 16);
  s.next_in = const_cast<Bytef*>(data.data());
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(Z_STREAM_END, deflate(&s, Z_FINISH));
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// Inflates through zipInflateRun in the given output steps; the last result.
int inflateAll(z_stream* s, const Bytes& in, std::size_t inStep, std::size_t outStep, Bytes& out) {
  // Returns 1 at the stream's end, a negative result on an error, 0 when the input ran out first,
  // and 99 if the round limit was reached.
  std::size_t at = 0;
  std::vector<std::uint8_t> buffer(outStep);
  for (int rounds = 0; rounds < 10'000'000; rounds++) {
    std::int32_t n = static_cast<std::int32_t>(std::min(inStep, in.size() - at));
    // Preset to an impossible count: if the call left consumed unset, the check for at least 0
    // would fail.
    std::int32_t consumed = -5, produced = -5;
    int r = zipInflateRun(s, in.data() + at, n, buffer.data(), static_cast<std::int32_t>(outStep), &consumed, &produced);
    EXPECT_GE(consumed, 0);
    EXPECT_LE(consumed, n);
    // Only what was consumed is passed over; the bytes left are offered again in the next round,
    // which a small output buffer makes common.
    at += static_cast<std::size_t>(consumed);
    out.insert(out.end(), buffer.begin(), buffer.begin() + produced);
    if (r != 0) return r;
    // Used-up input alone is not the end, as the stream may still hold output; only a round
    // without any progress means the data was cut off.
    if (consumed == 0 && produced == 0 && at == in.size()) return 0;  // cut off
  }
  return 99;
}

TEST(ZipInflate, RawDataIntoAOneByteOutputEndsWithOneAndTheWholeData) {
  Bytes data = text(20000);
  Bytes packed = compress(data, -15);
  z_stream s;
  ASSERT_EQ(0, zipInflateInit(&s, 0));
  Bytes out;
  // With one byte of room for each call, the loop has to carry pending output across some 20000
  // calls.
  EXPECT_EQ(1, inflateAll(&s, packed, packed.size(), 1, out));
  EXPECT_EQ(data, out);
  EXPECT_EQ(0, zipInflateEnd(&s));
}

TEST(ZipInflate, WrappedModeReadsZlibDataAndRawModeRefusesIt) {
  Bytes data = noise(5000, 3);
  Bytes wrapped = compress(data, 15);
  z_stream s;
  ASSERT_EQ(0, zipInflateInit(&s, 1));
  Bytes out;
  // Pieces of 97 bytes make the input run dry again and again, including inside the zlib header
  // and trailer or the blocks between them.
  EXPECT_EQ(1, inflateAll(&s, wrapped, 97, 4096, out));
  EXPECT_EQ(data, out);
  zipInflateEnd(&s);

  Bytes wrappedText = compress(text(5000), 15);
  ASSERT_EQ(0, zipInflateInit(&s, 0));
  out.clear();
  // Read as raw data, the wrapper's first byte 0x78 has its low three bits clear, which announces
  // a stored block; the bytes after it do not form a valid length and complement, hence -1.
  EXPECT_EQ(-1, inflateAll(&s, wrappedText, wrappedText.size(), 4096, out));
  zipInflateEnd(&s);
}

TEST(ZipInflate, CutOffDataAnswersProgressAndCorruptDataMinusOne) {
  Bytes data = text(100000);
  Bytes packed = compress(data, -15);
  Bytes cut(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
  z_stream s;
  ASSERT_EQ(0, zipInflateInit(&s, 0));
  Bytes out;
  // Missing input is not an error: the answer stays 0 and the output so far is kept, since more
  // input could still follow.
  EXPECT_EQ(0, inflateAll(&s, cut, 256, 256, out));
  EXPECT_LT(out.size(), data.size());
  zipInflateEnd(&s);

  Bytes corrupt = packed;
  corrupt[0] = 0xFF;  // block type 3 does not exist
  ASSERT_EQ(0, zipInflateInit(&s, 0));
  out.clear();
  EXPECT_EQ(-1, inflateAll(&s, corrupt, corrupt.size(), 4096, out));
  zipInflateEnd(&s);
}

TEST(ZipInflate, RefusesMissingStreamsAndNegativeLengths) {
  // Preset to 7, so the zeros below prove that a refused call still writes both counts.
  std::int32_t consumed = 7, produced = 7;
  std::uint8_t byte = 0;
  EXPECT_EQ(-1, zipInflateRun(nullptr, &byte, 1, &byte, 1, &consumed, &produced));
  EXPECT_EQ(0, consumed);
  EXPECT_EQ(0, produced);
  z_stream s;
  ASSERT_EQ(0, zipInflateInit(&s, 0));
  EXPECT_EQ(-1, zipInflateRun(&s, &byte, -1, &byte, 1, &consumed, &produced));
  EXPECT_EQ(-1, zipInflateRun(&s, &byte, 1, &byte, -1, &consumed, &produced));
  zipInflateEnd(&s);
  EXPECT_EQ(-1, zipInflateInit(nullptr, 0));
  EXPECT_EQ(-1, zipInflateEnd(nullptr));
}

// Level 0 writes stored blocks only (at most 65535 bytes each): after a
// block's five header bytes the bytes left are its length, they pass in
// place in pieces, a range past the block is refused untouched, and the
// last block's end ends the stream; coded data is in no stored block.
TEST(ZipStoredBlocks, BytesLeftAndThePassInPlace) {
  // A stored block holds at most 65535 bytes, so 70000 need a second one; the test relies on there
  // being exactly two.
  Bytes original = noise(70000, 5);
  Bytes packed = compress(original, -15, 0);
  z_stream s{};
  ASSERT_EQ(0, zipInflateInit(&s, 0));
  EXPECT_EQ(0, zipStoredLeft(&s));  // before the first header
  std::uint8_t first[64];
  std::int32_t consumed = 0, produced = 0;
  // Five header bytes and 64 of content go in, with room for just those 64, so the stream stops
  // inside the first block.
  ASSERT_EQ(0, zipInflateRun(&s, packed.data(), 5 + 64, first, 64, &consumed, &produced));
  ASSERT_EQ(69, consumed);
  ASSERT_EQ(64, produced);
  EXPECT_EQ(Bytes(original.begin(), original.begin() + 64), Bytes(first, first + 64));
  // Bytes 1 and 2 of the header hold the block's length, low byte first. It is read from the data
  // because zlib chooses where to split.
  const std::int32_t firstBlock = packed[1] | packed[2] << 8;
  ASSERT_EQ(firstBlock - 64, zipStoredLeft(&s));
  // Begins behind the 69 consumed bytes, so rest[0] is byte 64 of the original.
  Bytes rest(packed.begin() + 69, packed.end());
  // Past the block: refused, the stream unchanged.
  EXPECT_EQ(-1, zipInflateStoredInPlace(&s, rest.data(), firstBlock - 64 + 1));
  // The same number as before the refused call, so the valid call below can still take the whole
  // remainder.
  EXPECT_EQ(firstBlock - 64, zipStoredLeft(&s));
  // The rest of the block (more than one scratch piece) stays in place as the output.
  ASSERT_EQ(0, zipInflateStoredInPlace(&s, rest.data(), firstBlock - 64));
  EXPECT_EQ(0, zipStoredLeft(&s));  // at the next header
  // The second, last block: its header through zipInflateRun, its bytes in place.
  std::size_t at = static_cast<std::size_t>(firstBlock - 64);
  std::uint8_t one = 0;
  // Five bytes of header and one of content: the one byte of output proves that the stream has
  // entered the second block.
  ASSERT_EQ(0, zipInflateRun(&s, rest.data() + at, 6, &one, 1, &consumed, &produced));
  ASSERT_EQ(6, consumed);
  EXPECT_EQ(original[std::size_t(firstBlock)], one);
  at += 6;
  std::int32_t left = zipStoredLeft(&s);
  // Raw data has no trailer, so what is left of the last block is all that is left of the input.
  ASSERT_EQ(static_cast<std::int32_t>(rest.size() - at), left);
  EXPECT_EQ(1, zipInflateStoredInPlace(&s, rest.data() + at, left));
  Bytes whole(first, first + 64);
  // Puts the original together from its four parts: the 64 copied bytes, the rest of block one,
  // the single byte and the rest of block two.
  whole.insert(whole.end(), rest.begin(), rest.begin() + (firstBlock - 64));
  whole.push_back(one);
  whole.insert(whole.end(), rest.begin() + static_cast<std::ptrdiff_t>(at), rest.end());
  EXPECT_EQ(original, whole);
  EXPECT_EQ(0, zipInflateEnd(&s));

  z_stream coded{};
  ASSERT_EQ(0, zipInflateInit(&coded, 0));
  Bytes words = text(4000);
  Bytes packedWords = compress(words, -15);
  std::uint8_t some[100];
  // After 20 bytes the stream is inside a coded block, where there are no stored bytes to pass: 0
  // left, and even a single byte is refused.
  ASSERT_EQ(0, zipInflateRun(&coded, packedWords.data(), 20, some, 100, &consumed, &produced));
  EXPECT_EQ(0, zipStoredLeft(&coded));
  EXPECT_EQ(-1, zipInflateStoredInPlace(&coded, some, 1));
  EXPECT_EQ(0, zipStoredLeft(nullptr));
  EXPECT_EQ(-1, zipInflateStoredInPlace(nullptr, some, 0));
  zipInflateEnd(&coded);
}

TEST(ZipStreams, HandlesAreCheckedByKindAndCounted) {
  // Counts are compared with this start value, so streams left open elsewhere in the process do
  // not disturb the test.
  std::int32_t before = zipLiveStreams();
  std::int32_t inflater = zipCreate(ZipKind::Inflater);
  std::int32_t deflater = zipCreate(ZipKind::Deflater);
  ASSERT_NE(0, inflater);
  ASSERT_NE(0, deflater);
  EXPECT_EQ(before + 2, zipLiveStreams());
  EXPECT_NE(nullptr, zipStream(inflater, ZipKind::Inflater));
  EXPECT_EQ(nullptr, zipStream(inflater, ZipKind::Deflater));
  EXPECT_EQ(nullptr, zipStream(0, ZipKind::Inflater));
  EXPECT_EQ(nullptr, zipStream(inflater + 4, ZipKind::Inflater));
  // A release under the wrong kind must free nothing; the proper release of the same handle
  // further down still succeeds.
  EXPECT_FALSE(zipRelease(deflater, ZipKind::Inflater));
  EXPECT_TRUE(zipRelease(inflater, ZipKind::Inflater));
  EXPECT_FALSE(zipRelease(inflater, ZipKind::Inflater));  // freed once only
  EXPECT_EQ(nullptr, zipStream(inflater, ZipKind::Inflater));
  EXPECT_TRUE(zipRelease(deflater, ZipKind::Deflater));
  EXPECT_EQ(before, zipLiveStreams());
}

// Lookups that alternate between streams, and a release of one, leave each
// handle answering for its own stream only; a released handle stays refused
// even when it was the one looked up last.
TEST(ZipStreams, RepeatedLookupsFollowReleases) {
  std::int32_t first = zipCreate(ZipKind::Inflater);
  std::int32_t second = zipCreate(ZipKind::Inflater);
  ASSERT_NE(0, first);
  ASSERT_NE(0, second);
  for (int round = 0; round < 3; ++round) {
    z_stream* one = zipStream(first, ZipKind::Inflater);
    z_stream* other = zipStream(second, ZipKind::Inflater);
    EXPECT_NE(nullptr, one);
    EXPECT_NE(nullptr, other);
    EXPECT_NE(one, other);
    // Asked right after the same handle was found as an inflater: a remembered lookup must not
    // skip the check of the kind.
    EXPECT_EQ(nullptr, zipStream(second, ZipKind::Deflater));
  }
  EXPECT_TRUE(zipRelease(first, ZipKind::Inflater));
  EXPECT_NE(nullptr, zipStream(second, ZipKind::Inflater));
  // The release of first must not leave its handle answering, nor disturb second, which was just
  // looked up.
  EXPECT_EQ(nullptr, zipStream(first, ZipKind::Inflater));
  EXPECT_TRUE(zipRelease(second, ZipKind::Inflater));
  EXPECT_EQ(nullptr, zipStream(second, ZipKind::Inflater));
  EXPECT_FALSE(zipRelease(second, ZipKind::Inflater));
}

// Deflates data through zipDeflateStep in steps; the raw output.
Bytes deflateInSteps(const Bytes& data, std::size_t inStep, std::size_t outStep) {
  std::int32_t handle = zipCreate(ZipKind::Deflater);
  z_stream* s = zipStream(handle, ZipKind::Deflater);
  Bytes out, buffer(outStep);
  std::size_t at = 0;
  int result = 0;
  // The first phase feeds the input in pieces, the second finishes the stream. Output that zlib
  // still holds after the last piece comes out in the second phase, at most outStep bytes a call.
  for (int flush : {Z_NO_FLUSH, Z_FINISH}) {
    do {
      std::size_t n = flush == Z_NO_FLUSH ? std::min(inStep, data.size() - at) : data.size() - at;
      std::int32_t consumed = 0, produced = 0;
      result = zipDeflateStep(s, data.data() + at, static_cast<std::int32_t>(n), buffer.data(),
                              static_cast<std::int32_t>(outStep), flush, &consumed, &produced);
      EXPECT_NE(-1, result);
      at += static_cast<std::size_t>(consumed);
      out.insert(out.end(), buffer.begin(), buffer.begin() + produced);
      // Without this the first phase would not end: with no input left each call answers 0, which
      // keeps the loop going. Empty data leaves here after one call.
      if (flush == Z_NO_FLUSH && at == data.size()) break;
    } while (result == 0);
  }
  // Only the finishing phase can reach 1, the end of the stream.
  EXPECT_EQ(1, result);
  zipRelease(handle, ZipKind::Deflater);
  return out;
}

Bytes rawInflate(const Bytes& packed, int windowBits) {
  z_stream s{};
  EXPECT_EQ(Z_OK, inflateInit2(&s, windowBits));
  // Room for 4 MiB, well above the largest input of 300000 bytes, so one call with Z_FINISH can
  // decode the whole stream.
  Bytes out(4 << 20);
  s.next_in = const_cast<Bytef*>(packed.data());
  s.avail_in = static_cast<uInt>(packed.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(Z_STREAM_END, inflate(&s, Z_FINISH));
  out.resize(s.total_out);
  inflateEnd(&s);
  return out;
}

TEST(ZipDeflate, OutputIsRawDeflateInAFourteenBitWindow) {
  // Empty, a single byte, text that compresses well and noise that does not; each goes in by 1000
  // bytes and comes out by 256.
  for (const Bytes& data : {Bytes{}, Bytes{0xFF}, text(300000), noise(70000, 5)}) {
    Bytes packed = deflateInSteps(data, 1000, 256);
    // Read back with a window of 14 bits, 16384 bytes, and then with the larger 15-bit one. The
    // negative sign tells zlib to expect neither header nor trailer.
    EXPECT_EQ(data, rawInflate(packed, -14));
    EXPECT_EQ(data, rawInflate(packed, -15));
  }
}

TEST(ZipDeflate, NoProgressIsZeroAndErrorsAreMinusOne) {
  std::int32_t handle = zipCreate(ZipKind::Deflater);
  z_stream* s = zipStream(handle, ZipKind::Deflater);
  std::uint8_t in[4] = {1, 2, 3, 4}, out[64];
  std::int32_t consumed = -1, produced = -1;
  // An empty write, and a full flush twice in a row: nothing to do, not a failure.
  EXPECT_EQ(0, zipDeflateStep(s, in, 0, out, 64, Z_NO_FLUSH, &consumed, &produced));
  EXPECT_EQ(0, consumed);
  // The flush forces the four bytes out of zlib's buffers at once, so output appears though the
  // stream is not finished.
  EXPECT_EQ(0, zipDeflateStep(s, in, 4, out, 64, Z_FULL_FLUSH, &consumed, &produced));
  EXPECT_EQ(4, consumed);
  EXPECT_GT(produced, 0);
  // zlib itself reports a call without progress as Z_BUF_ERROR; the step turns that into 0, so
  // callers can tell it from a real failure.
  EXPECT_EQ(0, zipDeflateStep(s, in, 0, out, 64, Z_FULL_FLUSH, &consumed, &produced));
  EXPECT_EQ(0, produced);
  EXPECT_EQ(-1, zipDeflateStep(s, in, 1, out, 64, 99, &consumed, &produced));  // no such flush mode
  EXPECT_EQ(-1, zipDeflateStep(nullptr, in, 1, out, 64, Z_NO_FLUSH, &consumed, &produced));
  EXPECT_EQ(-1, zipDeflateStep(s, in, -1, out, 64, Z_NO_FLUSH, &consumed, &produced));
  zipRelease(handle, ZipKind::Deflater);
}

// Writes an input and the deflater's output for the host to inflate with
// its own zlib (CTest zip_deflate_host_check), when asked to.
TEST(ZipDeflate, WritesOutputForTheHost) {
  const char* folder = std::getenv("TORV_DEFLATE_CHECK_DIR");
  if (folder == nullptr) GTEST_SKIP() << "no folder for the host's check";
  Bytes data = text(200000);
  Bytes tail = noise(50000, 9);
  // Text followed by noise gives the host's check both well and badly compressible data in one
  // stream.
  data.insert(data.end(), tail.begin(), tail.end());
  Bytes packed = deflateInSteps(data, 4096, 256);
  // The file object is a temporary, so it is written out and closed at the end of the statement.
  std::ofstream(std::string(folder) + "/input.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  std::ofstream(std::string(folder) + "/deflated.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
}

TEST(Crc32, MatchesZlibOnRandomRangesAndTheCheckValues) {
  auto bytes = [](const char* s) { return reinterpret_cast<const std::uint8_t*>(s); };
  EXPECT_EQ(0x352441C2u, crc32Update(0, bytes("abc"), 3));
  EXPECT_EQ(0xCBF43926u, crc32Update(0, bytes("123456789"), 9));
  EXPECT_EQ(0u, crc32Update(0, bytes(""), 0));
  // With no bytes, or a negative count, the starting value comes back unchanged.
  EXPECT_EQ(0x12345678u, crc32Update(0x12345678u, bytes("x"), 0));
  EXPECT_EQ(0x12345678u, crc32Update(0x12345678u, bytes("x"), -1));
  Bytes data = noise(8192, 21);
  std::mt19937 random(4);
  for (int i = 0; i < 200; i++) {
    std::size_t from = random() % data.size();
    // The + 1 lets the range reach the very end of the data and also allows an empty one.
    std::size_t count = random() % (data.size() - from + 1);
    std::uint32_t expected = static_cast<std::uint32_t>(::crc32(0, data.data() + from, static_cast<uInt>(count)));
    // An empty range is handled apart because a remainder by 0 is undefined.
    std::size_t split = count == 0 ? 0 : random() % count;
    std::uint32_t first = crc32Update(0, data.data() + from, static_cast<std::int32_t>(split));
    // The CRC of the first part is the start for the second, and the two steps must equal one pass
    // over the whole range.
    EXPECT_EQ(expected, crc32Update(first, data.data() + from + split, static_cast<std::int32_t>(count - split)));
  }
}

}  // namespace
