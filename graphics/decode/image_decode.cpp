/*
 * Picks a decoder by the leading bytes alone and passes it the whole data, signature included;
 * each length test comes first so that no byte past the end is read.
 */
#include "graphics/decode/image_decode.h"

#include <cstring>

namespace torv::graphics {

DecodeResult decodeImageByMagic(std::span<const std::uint8_t> data, DecodeSink& sink) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const std::uint8_t* d = data.data();
  std::size_t length = data.size();
  if (length > 8 && std::memcmp(d, kPng, sizeof kPng) == 0) return decodePng(data, sink);
  if (length > 3 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F') return decodeGif(data, sink);
  // WBMP has no signature, only a zero type and a zero header byte.
  if (length > 2 && d[0] == 0 && d[1] == 0) return decodeWbmp(data, sink);
  if (length > 4 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return decodeJpeg(data, sink);
  return DecodeResult::BadData;
}

}  // namespace torv::graphics
