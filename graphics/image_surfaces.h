// Where the pixels of an image buffer come from. The device's bitmap
// sections make them in the runtime; HeapSurfaces makes them from the C heap
// for the native tests and tools.
#pragma once

#include "graphics/image_buffer.h"

namespace torv::graphics {

class ImageSurfaces {
 public:
  virtual ~ImageSurfaces() = default;
  // Gives a sized record zeroed, 4-byte-aligned pixels of stride x height
  // bytes; leaves it without a surface (bitmap 0) when there is no memory.
  virtual void create(ImageBuffer& buffer) = 0;
  // Frees the record's surface and detaches it.
  virtual void destroy(ImageBuffer& buffer) = 0;
};

class HeapSurfaces final : public ImageSurfaces {
 public:
  void create(ImageBuffer& buffer) override;
  void destroy(ImageBuffer& buffer) override;
};

}  // namespace torv::graphics
