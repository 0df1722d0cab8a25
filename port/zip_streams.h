// Native zlib streams behind handles for Java: a raw inflater, or the raw
// deflater of compiled-image bodies (level 3, window 2^14, memory level 7).
// Java holds a stream as an int handle; every handle is checked against the
// streams this table made before it is trusted, so a stale or forged handle
// reaches no memory. All calls come from the VM thread.
#pragma once

#include <zlib.h>

#include <cstdint>

namespace torv::port {

enum class ZipKind { Inflater, Deflater };

// A new stream record, initialised; 0 when memory is short or zlib refuses.
std::int32_t zipCreate(ZipKind kind);

// The live stream of that kind behind the handle, or nullptr.
z_stream* zipStream(std::int32_t handle, ZipKind kind);

// Ends and frees the stream; false (nothing done) for a handle that names no
// live stream of that kind.
bool zipRelease(std::int32_t handle, ZipKind kind);

// How many streams are alive: made and not yet released.
std::int32_t zipLiveStreams();

// The compressed bytes left in the stored block the inflater is inside, 0
// when it is not inside one (a block header, coded data, or the end). Those
// bytes are the next output unchanged.
std::int32_t zipStoredLeft(z_stream* stream);

// Inflates length bytes that lie inside the current stored block, given at
// bytes, and leaves the output where the input was (the two are the same
// inside a stored block), so that a reader can take a stored block's bytes
// straight into its destination. zlib still passes over them (its window
// follows). 1 when they end the stream, 0 otherwise; -1 when the range does
// not lie inside the stored block or zlib takes or gives another count.
int zipInflateStoredInPlace(z_stream* stream, std::uint8_t* bytes, std::int32_t length);

// One deflate call with a zlib flush mode: 1 at the stream's end, 0 for
// progress or when no progress is possible (nothing to take, or a flush
// repeated), -1 for an error. consumed and produced receive the counts.
int zipDeflateStep(z_stream* stream, const std::uint8_t* input, std::int32_t inputLength, std::uint8_t* output,
                   std::int32_t outputLength, int flush, std::int32_t* consumed, std::int32_t* produced);

}  // namespace torv::port
