// The compression natives Java calls, over the port's zlib streams
// (port/zip_streams.h), and the command-state natives over the port's
// command-state buffer (port/command_state.h). Every array range and every
// handle is checked before zlib sees a byte: a bad range raises
// IndexOutOfBoundsException, a null array NullPointerException, a handle
// that names no live stream of the right kind NullPointerException.
//
// zlib calls no Java, so element addresses taken after the last call that
// may allocate stay valid while it runs.
#include <cstdint>
#include <cstring>

#include "core/natives/java_arrays.h"
#include "core/natives/native_roots.h"
#include "core/natives/native_services.h"
#include "image_layout.h"
#include "port/command_state.h"
#include "port/zip_inflate.h"
#include "port/zip_streams.h"

namespace {

namespace L = torv::layout;
namespace N = torv::natives;
namespace P = torv::port;
using Address = std::uint32_t;

std::int32_t* intField(Address object, std::uint32_t offset) { return N::pointerAt<std::int32_t>(object + offset); }

// The elements of a byte array range, raising for a null array or a range outside it.
std::uint8_t* byteRange(Address array, std::int32_t offset, std::int32_t length) {
  if (array == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t size = N::primitiveArrayLength(array, N::kByteElements);
  if (size < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  if (!N::rangeInside(size, offset, length)) Torv_ThrowByCode(TORV_INDEX_OUT_OF_BOUNDS);
  return N::arrayElements<std::uint8_t>(array) + offset;
}

z_stream* liveStream(std::int32_t handle, P::ZipKind kind) {
  z_stream* stream = P::zipStream(handle, kind);
  if (stream == nullptr) Torv_ThrowByCode(TORV_NULL_POINTER);
  return stream;
}

// The deflater object's fields, found by name in each deflater class seen
// (a few at most): "deflater" (the handle) and the two counts "consumed"
// and "produced". The finaliser runs inside a collection and cannot look
// fields up (that calls Java), so it reads the offsets found here: a
// deflater object that never deflated is not freed by it.
struct DeflaterFields {
  Address cls = 0;
  std::uint32_t handle = 0, consumed = 0, produced = 0;
};
constexpr int kDeflaterClasses = 4;
DeflaterFields deflaterClasses[kDeflaterClasses];

Address classOf(Address object) {
  return *N::pointerAt<const Address>(*N::pointerAt<const Address>(object + L::kTypeBlock) + L::kTbClass);
}

const DeflaterFields* knownDeflater(Address cls) {
  for (const DeflaterFields& fields : deflaterClasses) {
    if (fields.cls == cls) return &fields;
  }
  return nullptr;
}

// The lookup calls Java: the caller has registered its references as roots.
// Class records never move, so they can be kept.
const DeflaterFields& fieldsOfDeflater(Address deflater) {
  Address cls = classOf(deflater);
  if (const DeflaterFields* known = knownDeflater(cls)) return *known;
  DeflaterFields found;
  found.cls = cls;
  found.handle = Torv_FindField(cls, "deflater", "I", 0);
  found.consumed = Torv_FindField(cls, "consumed", "I", 0);
  found.produced = Torv_FindField(cls, "produced", "I", 0);
  if (found.handle == 0 || found.consumed == 0 || found.produced == 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  static int next = 0;
  DeflaterFields& slot = deflaterClasses[next];
  next = (next + 1) % kDeflaterClasses;
  slot = found;
  return slot;
}

}  // namespace

extern "C" {

std::int32_t zipInflaterCreate() { return P::zipCreate(P::ZipKind::Inflater); }

void zipInflaterFree(std::int32_t handle) { P::zipRelease(handle, P::ZipKind::Inflater); }

std::int32_t zipInflate(Address inflater, std::int32_t handle, Address input, std::int32_t inputOffset,
                        std::int32_t inputLength, Address output, std::int32_t outputOffset,
                        std::int32_t outputLength) {
  if (inflater == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  z_stream* stream = liveStream(handle, P::ZipKind::Inflater);
  const std::uint8_t* in = byteRange(input, inputOffset, inputLength);
  std::uint8_t* out = byteRange(output, outputOffset, outputLength);
  std::int32_t consumed = 0, produced = 0;
  std::int32_t result = zipInflateRun(stream, in, inputLength, out, outputLength, &consumed, &produced);
  *intField(inflater, L::kInflatingConsumed) = consumed;
  *intField(inflater, L::kInflatingProduced) = produced;
  return result;
}

// The bytes left in the stored block the inflater is inside, 0 outside one.
std::int32_t zipInflateStoredLeft(std::int32_t handle) {
  return P::zipStoredLeft(liveStream(handle, P::ZipKind::Inflater));
}

// The range holds the next bytes of the stored block the inflater is inside,
// read there from the source: zlib passes over them and they stay in place
// as the output. The result and the counts as zipInflate's; -1 when the range
// reaches past the stored block.
std::int32_t zipInflateStored(Address inflater, std::int32_t handle, Address array, std::int32_t offset,
                              std::int32_t length) {
  if (inflater == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  z_stream* stream = liveStream(handle, P::ZipKind::Inflater);
  std::uint8_t* bytes = byteRange(array, offset, length);
  std::int32_t result = P::zipInflateStoredInPlace(stream, bytes, length);
  std::int32_t passed = result < 0 ? 0 : length;
  *intField(inflater, L::kInflatingConsumed) = passed;
  *intField(inflater, L::kInflatingProduced) = passed;
  return result;
}

// Inside a collection: frees the stream of an inflating stream never closed.
void Torv_Inflating_finalize(Address inflater) {
  if (inflater == 0) return;
  std::int32_t* handle = intField(inflater, L::kInflatingInflater);
  if (*handle == 0) return;
  P::zipRelease(*handle, P::ZipKind::Inflater);
  *handle = 0;
}

std::int32_t zipDeflaterCreate() { return P::zipCreate(P::ZipKind::Deflater); }

void zipDeflaterFree(std::int32_t handle) { P::zipRelease(handle, P::ZipKind::Deflater); }

std::int32_t zipDeflate(Address deflater, std::int32_t handle, Address input, std::int32_t inputOffset,
                        std::int32_t inputLength, Address output, std::int32_t outputOffset,
                        std::int32_t outputLength, std::int32_t flush) {
  if (deflater == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  N::NativeRoots roots;
  roots.push(&deflater);
  roots.push(&input);
  roots.push(&output);
  const DeflaterFields& fields = fieldsOfDeflater(deflater);  // before any element address is taken
  z_stream* stream = liveStream(handle, P::ZipKind::Deflater);
  const std::uint8_t* in = byteRange(input, inputOffset, inputLength);
  std::uint8_t* out = byteRange(output, outputOffset, outputLength);
  std::int32_t consumed = 0, produced = 0;
  std::int32_t result = P::zipDeflateStep(stream, in, inputLength, out, outputLength, flush, &consumed, &produced);
  *intField(deflater, fields.consumed) = consumed;
  *intField(deflater, fields.produced) = produced;
  return result;
}

// The deflating stream's step (com.torv.io.DeflatingOutputStream): the same
// step under a name of its own, since each bound name keeps one Java signature.
std::int32_t zipDeflateStream(Address deflater, std::int32_t handle, Address input, std::int32_t inputOffset,
                              std::int32_t inputLength, Address output, std::int32_t outputOffset,
                              std::int32_t outputLength, std::int32_t flush) {
  return zipDeflate(deflater, handle, input, inputOffset, inputLength, output, outputOffset, outputLength, flush);
}

// Inside a collection: frees the stream of a deflater object never closed.
void Torv_Deflater_finalize(Address deflater) {
  if (deflater == 0) return;
  const DeflaterFields* fields = knownDeflater(classOf(deflater));
  if (fields == nullptr) return;
  std::int32_t* handle = intField(deflater, fields->handle);
  if (*handle == 0) return;
  P::zipRelease(*handle, P::ZipKind::Deflater);
  *handle = 0;
}

std::int32_t zipCrc32(Address array, std::int32_t offset, std::int32_t length) {
  const std::uint8_t* bytes = byteRange(array, offset, length);
  return static_cast<std::int32_t>(crc32Update(0, bytes, length));
}

std::int32_t Torv_StoreCommandState(Address array) {
  if (array == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t length = N::primitiveArrayLength(array, N::kByteElements);
  if (length < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return P::keepCommandState(N::arrayElements<const std::uint8_t>(array), length) ? 1 : 0;
}

// The kept bytes in a new array, and the slot cleared; null when nothing is
// kept. When the array cannot be made the state stays kept and the
// preallocated OutOfMemoryError is raised.
Address Torv_LoadCommandState() {
  P::KeptCommandState kept = P::keptCommandState();
  if (kept.count < 1) {
    P::clearCommandState();
    return 0;
  }
  Address array = Torv_NewByteArray(kept.count);
  if (array == 0) Torv_ThrowByCode(TORV_OUT_OF_MEMORY);
  kept = P::keptCommandState();
  std::memcpy(N::arrayElements<std::uint8_t>(array), kept.bytes, static_cast<std::size_t>(kept.count));
  P::clearCommandState();
  return array;
}

}  // extern "C"
