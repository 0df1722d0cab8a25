// Conversions between UTF-16 text and the byte forms natives hand to the
// platform: 8-bit (Latin-1) and modified UTF-8. They touch no Java state, so
// any native may call them with plain buffers.
//
// Sizes are byte counts that include the terminating NUL. A negative count
// or size counts as 0.
#pragma once

#include <cstdint>

namespace torv::natives {

// Copies at most size - 1 chars as bytes (chars 0 and above 255 as '?') and
// a NUL. Returns count + 1 when every char fitted, else -1. With a null
// buffer or a size of 0 nothing is written and the result is count + 1.
std::int32_t utf16ToLatin1(const std::uint16_t* chars, std::int32_t count, char* buffer, std::int32_t size);

// Widens bytes up to a NUL or count into buffer (byteSize bytes) and returns
// the number of chars; -1, with nothing written, when they do not fit. A null
// buffer only counts. No NUL is appended.
std::int32_t latin1ToUtf16(const char* bytes, std::int32_t count, std::uint16_t* buffer, std::int32_t byteSize);

// Modified UTF-8: U+0001..U+007F one byte, U+0000 and U+0080..U+07FF two,
// the rest three (each UTF-16 unit on its own). A char is written only while
// the space left, NUL included, exceeds its length; when one does not fit a
// NUL ends what was written and the result is -1. Otherwise the result is the
// number of bytes written with the NUL. A null buffer or a size of 0 only
// measures: the encoded length + 1. -1 when that length exceeds 32 bits.
std::int32_t utf16ToUtf8(const std::uint16_t* chars, std::int32_t count, char* buffer, std::int32_t size);

}  // namespace torv::natives
