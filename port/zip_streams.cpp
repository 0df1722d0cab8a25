#include "port/zip_streams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "port/zip_inflate.h"

namespace torv::port {
namespace {

// zlib's buffers come from the C heap, zeroed for a deflater.
voidpf zeroFilling(voidpf, uInt items, uInt size) { return std::calloc(items, size); }
// An inflater's are not cleared: inflate sets every field of its state it
// reads and writes its window before it reads it (a distance back past what
// it wrote is an error it reports), and a cleared window would be 32 KB of
// stores for every archive entry read.
voidpf plainAllocating(voidpf, uInt items, uInt size) {
  if (size != 0 && items > SIZE_MAX / size) return Z_NULL;
  return std::malloc(static_cast<std::size_t>(items) * size);
}
void release(voidpf, voidpf block) { std::free(block); }

void prepare(z_stream* stream) {
  std::memset(stream, 0, sizeof *stream);
  stream->zalloc = zeroFilling;
  stream->zfree = release;
  stream->opaque = Z_NULL;
}

constexpr int kRawWindow = -15;
constexpr int kDeflateLevel = 3;
constexpr int kDeflateWindow = -14;
constexpr int kDeflateMemoryLevel = 7;

// The streams handed out, by handle. A namespace-scope object rather than a
// function's static: no guard is tested on each call.
std::unordered_map<std::int32_t, ZipKind> liveStreams;

// The last handle found in liveStreams, with its kind: a reader calls with
// the same handle for every piece, and this answers it without hashing. It
// names a live stream only; releasing that stream clears it.
struct LastFound {
  std::int32_t handle = 0;
  ZipKind kind = ZipKind::Inflater;
};
LastFound lastFound;

std::int32_t handleOf(z_stream* stream) {
  return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(stream));
}

z_stream* streamOf(std::int32_t handle) {
  return reinterpret_cast<z_stream*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(handle)));
}

// Stores the counts of a call that consumed and produced from the lengths given.
void counts(const z_stream* stream, std::int32_t inputLength, std::int32_t outputLength, std::int32_t* consumed,
            std::int32_t* produced) {
  *consumed = inputLength - static_cast<std::int32_t>(stream->avail_in);
  *produced = outputLength - static_cast<std::int32_t>(stream->avail_out);
}

void setBuffers(z_stream* stream, const std::uint8_t* input, std::int32_t inputLength, std::uint8_t* output,
                std::int32_t outputLength) {
  stream->next_in = const_cast<Bytef*>(input);
  stream->avail_in = static_cast<uInt>(inputLength);
  stream->next_out = output;
  stream->avail_out = static_cast<uInt>(outputLength);
}

}  // namespace

std::int32_t zipCreate(ZipKind kind) {
  auto* stream = static_cast<z_stream*>(std::calloc(1, sizeof(z_stream)));
  if (stream == nullptr) return 0;
  int started;
  if (kind == ZipKind::Inflater) {
    started = zipInflateInit(stream, 0);
  } else {
    prepare(stream);
    started = deflateInit2(stream, kDeflateLevel, Z_DEFLATED, kDeflateWindow, kDeflateMemoryLevel,
                           Z_DEFAULT_STRATEGY) == Z_OK ? 0 : -1;
  }
  if (started != 0) {
    std::free(stream);
    return 0;
  }
  try {
    liveStreams.emplace(handleOf(stream), kind);
  } catch (const std::bad_alloc&) {
    if (kind == ZipKind::Inflater) inflateEnd(stream); else deflateEnd(stream);
    std::free(stream);
    return 0;
  }
  return handleOf(stream);
}

z_stream* zipStream(std::int32_t handle, ZipKind kind) {
  if (handle == 0) return nullptr;
  if (handle == lastFound.handle) return lastFound.kind == kind ? streamOf(handle) : nullptr;
  auto found = liveStreams.find(handle);
  if (found == liveStreams.end() || found->second != kind) return nullptr;
  lastFound.handle = handle;
  lastFound.kind = kind;
  return streamOf(handle);
}

bool zipRelease(std::int32_t handle, ZipKind kind) {
  z_stream* stream = zipStream(handle, kind);
  if (stream == nullptr) return false;
  liveStreams.erase(handle);
  if (lastFound.handle == handle) lastFound.handle = 0;
  if (kind == ZipKind::Inflater) inflateEnd(stream); else deflateEnd(stream);
  std::free(stream);
  return true;
}

std::int32_t zipLiveStreams() { return static_cast<std::int32_t>(liveStreams.size()); }

std::int32_t zipStoredLeft(z_stream* stream) {
  if (stream == nullptr) return 0;
  // Inside a stored block the high half of the mark is -1 and the low half
  // the bytes left to copy; elsewhere the low half is 0 or the mark names a
  // position in coded data.
  long mark = inflateMark(stream);
  if ((mark >> 16) != -1) return 0;
  return static_cast<std::int32_t>(mark & 0xFFFF);
}

int zipInflateStoredInPlace(z_stream* stream, std::uint8_t* bytes, std::int32_t length) {
  if (stream == nullptr || length < 0 || length > zipStoredLeft(stream)) return -1;
  // zlib copies the stored bytes into a scratch piece, not onto themselves:
  // a copy whose source and destination are the same is undefined for
  // memcpy. All calls come from the VM thread, so one piece serves them.
  static std::uint8_t scratch[4096];
  int answer = 0;
  for (std::int32_t done = 0; done < length;) {
    std::int32_t piece = std::min<std::int32_t>(length - done, static_cast<std::int32_t>(sizeof scratch));
    std::int32_t consumed = 0, produced = 0;
    answer = zipInflateRun(stream, bytes + done, piece, scratch, piece, &consumed, &produced);
    if (answer < 0 || consumed != piece || produced != piece) return -1;
    done += piece;
    if (answer == 1 && done < length) return -1;
  }
  return answer;
}

int zipDeflateStep(z_stream* stream, const std::uint8_t* input, std::int32_t inputLength, std::uint8_t* output,
                   std::int32_t outputLength, int flush, std::int32_t* consumed, std::int32_t* produced) {
  *consumed = 0;
  *produced = 0;
  if (stream == nullptr || inputLength < 0 || outputLength < 0) return -1;
  setBuffers(stream, input, inputLength, output, outputLength);
  int result = deflate(stream, flush);
  counts(stream, inputLength, outputLength, consumed, produced);
  if (result == Z_STREAM_END) return 1;
  // Z_BUF_ERROR only says that this call could do nothing: an empty write,
  // or a flush right after another.
  if (result == Z_OK || result == Z_BUF_ERROR) return 0;
  return -1;
}

}  // namespace torv::port

extern "C" {

int zipInflateInit(z_stream* stream, int mode) {
  if (stream == nullptr) return -1;
  torv::port::prepare(stream);
  stream->zalloc = torv::port::plainAllocating;
  return inflateInit2(stream, mode == 1 ? MAX_WBITS : torv::port::kRawWindow) == Z_OK ? 0 : -1;
}

int zipInflateRun(z_stream* stream, const std::uint8_t* input, std::int32_t inputLength, std::uint8_t* output,
                  std::int32_t outputLength, std::int32_t* consumed, std::int32_t* produced) {
  std::int32_t ignored[2];
  if (consumed == nullptr) consumed = &ignored[0];
  if (produced == nullptr) produced = &ignored[1];
  *consumed = 0;
  *produced = 0;
  if (stream == nullptr || inputLength < 0 || outputLength < 0) return -1;
  torv::port::setBuffers(stream, input, inputLength, output, outputLength);
  int answer;
  for (;;) {
    int result = inflate(stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      answer = 1;
    } else if (result == Z_OK) {
      if (stream->avail_in > 0 && stream->avail_out > 0) continue;
      answer = 0;
    } else if (result == Z_BUF_ERROR) {
      answer = 0;  // no progress possible: more input or more room needed
    } else {
      answer = -1;
    }
    break;
  }
  torv::port::counts(stream, inputLength, outputLength, consumed, produced);
  return answer;
}

int zipInflateEnd(z_stream* stream) {
  return stream != nullptr && inflateEnd(stream) == Z_OK ? 0 : -1;
}

std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* data, std::int32_t length) {
  if (data == nullptr || length <= 0) return crc;
  return static_cast<std::uint32_t>(::crc32(crc, data, static_cast<uInt>(length)));
}

}  // extern "C"
