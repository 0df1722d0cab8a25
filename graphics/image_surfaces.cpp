#include "graphics/image_surfaces.h"

#include <cstdlib>

namespace torv::graphics {

void HeapSurfaces::create(ImageBuffer& buffer) {
  buffer.detachSurface();
  // A buffer of no pixels still gets a block, so that its handle is not 0.
  auto bytes = static_cast<std::size_t>(ImageBuffer::byteSize(buffer.width(), buffer.height()));
  void* pixels = std::calloc(bytes == 0 ? 4 : bytes, 1);  // malloc's blocks are 8-byte aligned
  if (pixels != nullptr) buffer.attachSurface(reinterpret_cast<std::uintptr_t>(pixels), static_cast<std::uint8_t*>(pixels));
}

void HeapSurfaces::destroy(ImageBuffer& buffer) {
  std::free(buffer.surfaceBytes());
  buffer.detachSurface();
}

}  // namespace torv::graphics
