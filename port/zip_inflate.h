// The inflate streams and the CRC-32 that native decoders call directly (the
// image decoders inflate their compressed data through these), over zlib.
// The caller owns the z_stream; zipInflateInit prepares it and
// zipInflateEnd releases what zlib allocated inside it.
#pragma once

#include <zlib.h>

#include <cstdint>

extern "C" {

// The stream's callbacks become the zero-filling allocator and its free, its
// buffers and totals are cleared, then inflate starts: mode 1 reads
// zlib-wrapped data, any other mode raw deflate data (window 2^15). 0, or -1
// when zlib refuses (memory).
int zipInflateInit(z_stream* stream, int mode);

// Inflates input into output until the stream ends (1), the input is used up
// or the output is full (0; also when no progress is possible), or zlib finds
// the data corrupt (-1). consumed and produced receive the bytes taken and
// given; lengths below 0 or a missing stream give -1 with both counts 0.
int zipInflateRun(z_stream* stream, const std::uint8_t* input, std::int32_t inputLength, std::uint8_t* output,
                  std::int32_t outputLength, std::int32_t* consumed, std::int32_t* produced);

// 0, or -1 when the stream was never started.
int zipInflateEnd(z_stream* stream);

// CRC-32 (reflected polynomial 0xEDB88320, inverted before and after) of
// length bytes continuing from crc: start with 0, feed a result back in to
// continue. 0 bytes (or a negative length) give crc unchanged.
std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* data, std::int32_t length);

}  // extern "C"
