// The natives that give an Image its pixel buffer, and Image's own finalize
// and getRGB. Making a buffer allocates Java arrays and may collect garbage,
// so the objects are registered as roots and every address inside an array
// is taken again after the last allocation. The budget is asked first (it
// collects, twice, while the buffer does not fit), then the arrays are made,
// then the buffer is counted: nothing is counted unless all of it succeeded.
#include <cstdint>
#include <cstring>

#include "core/natives/native_roots.h"
#include "core/natives/native_services.h"
#include "graphics/blitter.h"
#include "graphics/image_fill.h"
#include "image_layout.h"
#include "lcdui/natives/draw_target.h"
#include "lcdui/natives/lcdui_objects.h"

namespace {

namespace L = torv::layout;
namespace g = torv::graphics;
namespace ui = torv::lcdui;
using ui::Address;

[[noreturn]] void outOfMemory() { Torv_ThrowByCode(TORV_OUT_OF_MEMORY); }

// A new byte array, or OutOfMemoryError.
Address newBytes(std::int64_t length) {
  Address array = Torv_NewByteArray(static_cast<std::int32_t>(length));
  if (array == 0) outOfMemory();
  return array;
}

// An image is given its pixels once: making them again would orphan the
// counted buffer (and a copy of itself would read a released one).
void refuseSecondBuffer(Address image) {
  if (ui::referenceField(image, L::kImageImgData) != 0) Torv_ThrowNew("java/lang/IllegalStateException");
}

// Refuses what the budget or the record cannot take, collecting first while
// the buffer does not fit; allocates nothing.
void reserve(std::int32_t width, std::int32_t height, bool isMutable) {
  if (!g::ImageBuffer::sizeFits(width, height)) outOfMemory();
  g::AllocResult result = ui::budget().allocate(nullptr, width, height, isMutable, ui::surfaces(), ui::budgetServices());
  if (result == g::AllocResult::OutOfMemory) outOfMemory();
}

// Gives the (rooted) image a record array and counts its buffer, which then
// holds its surface. The address answered is good until the next allocation.
g::ImageBuffer* attachBuffer(Address* image, std::int32_t width, std::int32_t height, bool isMutable) {
  Address record = newBytes(g::ImageBufferLayout::kSize);
  std::memset(ui::arrayElements<std::uint8_t>(record), 0, g::ImageBufferLayout::kSize);
  ui::setReferenceField(*image, L::kImageImgData, record);
  auto* buffer = ui::arrayElements<g::ImageBuffer>(record);
  g::AllocResult result = ui::budget().allocate(buffer, width, height, isMutable, ui::surfaces(), ui::budgetServices());
  if (result != g::AllocResult::Done) {
    ui::setReferenceField(*image, L::kImageImgData, 0);
    outOfMemory();
  }
  return buffer;
}

// The alpha plane of an immutable image as the Java side gave it: a byte
// array of width x height, else none.
std::span<std::uint8_t> planeField(Address image, std::int32_t width, std::int32_t height) {
  if (!ui::hasAlphaField(image)) return {};
  Address plane = ui::referenceField(image, L::kImmutableImageAlpha);
  std::int32_t length = ui::arrayLength(plane, ui::Elements::Bytes);
  if (length < 0 || std::int64_t{length} != std::int64_t{width} * height) return {};
  return {ui::arrayElements<std::uint8_t>(plane), static_cast<std::size_t>(length)};
}

}  // namespace

extern "C" {

void Torv_CreateMutableImage(Address image, std::int32_t width, std::int32_t height) {
  if (width < 0 || height < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  refuseSecondBuffer(image);
  torv::natives::NativeRoots roots;
  roots.push(&image);
  reserve(width, height, true);
  attachBuffer(&image, width, height, true);
}

void Torv_CreateImageCopy(Address image, std::int32_t width, std::int32_t height, Address source) {
  if (source == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  refuseSecondBuffer(image);
  if (width < 0 || height < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  torv::natives::NativeRoots roots;
  roots.push(&image);
  roots.push(&source);
  reserve(width, height, false);
  g::ImageBuffer* buffer = attachBuffer(&image, width, height, false);
  // The copy shares the source's alpha plane, which the Java side stored.
  g::ImageFill fill(*buffer, {}, [] {});
  if (g::ImageBuffer* from = ui::bufferOf(source)) fill.copyFrom(*from);
}

void Torv_CreateTransformedImage(Address image, Address source, std::int32_t x, std::int32_t y, std::int32_t w,
                                 std::int32_t h, std::int32_t transform) {
  if (source == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  refuseSecondBuffer(image);
  std::int32_t width = ui::intField(image, L::kImageWidth);
  std::int32_t height = ui::intField(image, L::kImageHeight);
  if (width < 0 || height < 0 || w < 0 || h < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  torv::natives::NativeRoots roots;
  roots.push(&image);
  roots.push(&source);
  reserve(width, height, false);
  g::ImageBuffer* buffer = attachBuffer(&image, width, height, false);
  g::ImageBuffer* from = ui::bufferOf(source);
  if (from == nullptr) return;
  g::ImageFill fill(*buffer, planeField(image, width, height),
                    [&image] { ui::setReferenceField(image, L::kImmutableImageAlpha, 0); });
  ui::raise(fill.copyTransformed(*from, ui::alphaPlaneOf(*from, source), g::SourceRegion{x, y, w, h}, transform));
}

void Torv_CreateRGBImage(Address image, Address argb, std::int32_t width, std::int32_t height,
                         std::int32_t processAlpha) {
  if (argb == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  refuseSecondBuffer(image);
  if (width < 0 || height < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  std::int32_t length = ui::arrayLength(argb, ui::Elements::Ints);
  if (length < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  std::int64_t count = std::int64_t{width} * height;
  if (count > length) Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
  torv::natives::NativeRoots roots;
  roots.push(&image);
  roots.push(&argb);
  reserve(width, height, false);
  if (processAlpha != 0) {
    if (!ui::hasAlphaField(image)) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
    ui::setReferenceField(image, L::kImmutableImageAlpha, newBytes(count));
  }
  g::ImageBuffer* buffer = attachBuffer(&image, width, height, false);
  g::ImageFill fill(*buffer, planeField(image, width, height),
                    [&image] { ui::setReferenceField(image, L::kImmutableImageAlpha, 0); });
  fill.setRgbData({ui::arrayElements<const std::int32_t>(argb), static_cast<std::size_t>(count)}, processAlpha != 0);
}

Address Torv_LoadIconImage(Address image, Address) { return image; }

void Torv_Image_finalize(Address image) {
  // Runs inside a collection: gives the bytes back and allocates nothing.
  if (g::ImageBuffer* buffer = ui::bufferOf(image)) ui::budget().release(*buffer, ui::surfaces());
}

void Torv_Image_getRGB(Address image, Address rgb, std::int32_t offset, std::int32_t scan, std::int32_t x,
                       std::int32_t y, std::int32_t w, std::int32_t h) {
  if (rgb == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t length = ui::arrayLength(rgb, ui::Elements::Ints);
  if (length < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  static g::ImageBuffer empty;
  g::ImageBuffer* buffer = ui::bufferOf(image);
  std::span<const std::uint8_t> plane;
  if (buffer != nullptr) plane = ui::alphaPlaneOf(*buffer, image);
  ui::raise(g::getRgb(buffer != nullptr ? *buffer : empty, plane,
                  {ui::arrayElements<std::int32_t>(rgb), static_cast<std::size_t>(length)}, offset, scan, x, y, w, h));
}

}  // extern "C"
