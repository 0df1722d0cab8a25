// The native code pages behind the table-driven converters: single-byte
// ISO-8859 sets, GB2312 (EUC) and Big5, chosen by a numeric key. They are
// plain routines over caller buffers; they call nothing of the host's
// conversion services.
#pragma once

#include <cstdint>

namespace torv::codepages {

// Decodes up to byteCount bytes into at most capacity chars; stores the
// number of bytes consumed in *consumed. Returns the chars written, or -1
// for an unknown key. A double-byte lead that is the last byte given is
// left unconsumed.
std::int32_t codePageDecode(std::int32_t key, const std::uint8_t* bytes, std::int32_t byteCount,
                            std::uint16_t* chars, std::int32_t capacity, std::int32_t* consumed);

// Encodes up to charCount chars into at most capacity bytes ('?' for a char
// without a code) and returns the bytes written, or -1 for an unknown key.
// With no byte buffer it only measures: the bytes all the chars need.
std::int32_t codePageEncode(std::int32_t key, const std::uint16_t* chars, std::int32_t charCount,
                            std::uint8_t* bytes, std::int32_t capacity);

// The code of a char in a double-byte reverse index, or -1 when it has none.
struct ReverseIndex;
std::int32_t reverseLookup(const ReverseIndex& index, std::uint16_t c);

}  // namespace torv::codepages
