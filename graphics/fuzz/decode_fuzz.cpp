// libFuzzer targets of the image decoders on the host (tools/fuzz-images):
// one per decoder, chosen by TORV_FUZZ_TARGET when compiled, and one for
// the choice by signature. Every input must decode or be refused; the
// sanitizers report any read or write outside what the decoder owns. The
// PNG target makes each chunk's CRC right first, so that changed bytes
// reach past the chunk check; the choice by signature sees them as they are.
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/decode/image_decode.h"
#include "graphics/tests/decode_sink.h"
#ifdef TORV_FUZZ_REPAIR_CRCS
#include <vector>

#include "graphics/tests/png_fixtures.h"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torv::graphics;
  // A budget keeps inputs that declare huge images from taking the host's memory.
  TestSink sink(std::string("16M"));
  std::span<const std::uint8_t> bytes(data, size);
#ifdef TORV_FUZZ_REPAIR_CRCS
  std::vector<std::uint8_t> repaired(data, data + size);
  torv::pngtest::repairCrcs(repaired);
  bytes = repaired;
#endif
  DecodeResult result = TORV_FUZZ_TARGET(bytes, sink);
  if (result == DecodeResult::Done && sink.allocations != 1) __builtin_trap();
  return 0;
}
