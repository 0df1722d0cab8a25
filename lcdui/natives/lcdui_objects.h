// What the user interface's natives share: the fields of Graphics, Image and
// ScreenMetrics read in place (offsets from the image's layout header), the
// pixel buffer behind an Image, the budget all buffers are counted in, and
// the surfaces that hold their pixels.
//
// An Image's buffer record lives in its imgData byte array and moves with it:
// a pointer to it is good only until the next allocation or collection.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/image_budget.h"
#include "graphics/image_buffer.h"
#include "graphics/image_surfaces.h"
#include "image_layout.h"

namespace torv::lcdui {

using Address = std::uint32_t;

std::int32_t intField(Address object, std::int32_t offset);
void setIntField(Address object, std::int32_t offset, std::int32_t value);
Address referenceField(Address object, std::int32_t offset);
void setReferenceField(Address object, std::int32_t offset, Address value);
void setBooleanField(Address object, std::int32_t offset, bool value);
bool booleanField(Address object, std::int32_t offset);

// Element shapes of primitive arrays (log2 of the element width).
enum class Elements : std::uint32_t { Bytes = 0, Chars = 1, Ints = 2 };
// The length of a primitive array of that shape; -1 for null or another kind of object.
std::int32_t arrayLength(Address array, Elements shape);
template <typename T>
T* arrayElements(Address array);

// The pixel buffer of an image: nullptr for a null image, one without
// imgData, or one whose record does not describe a live surface.
graphics::ImageBuffer* bufferOf(Address image);
// The alpha plane an image's buffer uses (an immutable image with
// transparency and no colour key); empty for any other.
std::span<std::uint8_t> alphaPlaneOf(const graphics::ImageBuffer& buffer, Address image);
// Whether the image is an ImmutableImage (has the alpha field).
bool hasAlphaField(Address image);

// The surfaces of the process: pixels from the C heap, aligned and zeroed,
// behind handles that are checked before a record is trusted.
class ValidatedSurfaces final : public graphics::ImageSurfaces {
 public:
  void create(graphics::ImageBuffer& buffer) override;
  void destroy(graphics::ImageBuffer& buffer) override;
  // Whether the record's handle names a live surface of exactly its size and pixels.
  bool describesLiveSurface(const graphics::ImageBuffer& buffer) const;
};

ValidatedSurfaces& surfaces();
graphics::ImageBudget& budget();
// The property "com.torv.imagebufferlimit" and the collector.
graphics::BudgetServices& budgetServices();

// The display's size (turned by the rotation) and depth in bits, as the port reports them.
struct DisplayInfo {
  std::int32_t width;
  std::int32_t height;
  std::int32_t depth;
};
DisplayInfo displayInfo();

}  // namespace torv::lcdui

template <typename T>
T* torv::lcdui::arrayElements(Address array) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(array) + torv::layout::kArrayElements);
}
