// Torv_DecodeImage: image data decoded into a new immutable image. The
// bytes are copied out of the Java array first, since making the buffer may
// collect and move it. A decoder answers instead of raising, so everything
// it held (tables, rows, libjpeg's decompressor) is freed by the time the
// exception is raised here; a buffer it was given on the way is given back.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "core/natives/native_roots.h"
#include "core/natives/native_services.h"
#include "graphics/decode/image_decode.h"
#include "image_layout.h"
#include "lcdui/natives/lcdui_objects.h"

namespace {

namespace L = torv::layout;
namespace g = torv::graphics;
namespace ui = torv::lcdui;
using ui::Address;

// Makes the buffer of the (rooted) image when the decoder knows its size:
// the budget first (it collects while the buffer does not fit), then the
// alpha plane when asked for, then the record array, then the count.
// Refusals are answered, not raised.
class ImageSink final : public g::DecodeSink {
 public:
  explicit ImageSink(Address* image) : image_(image) {}

  g::ImageFill* allocate(std::int32_t width, std::int32_t height, bool alphaPlane) override {
    if (fill_ || !g::ImageBuffer::sizeFits(width, height)) return nullptr;
    if (ui::budget().allocate(nullptr, width, height, false, ui::surfaces(), ui::budgetServices()) ==
        g::AllocResult::OutOfMemory)
      return nullptr;
    const std::int64_t planeBytes = std::int64_t{width} * height;
    const bool withPlane = alphaPlane && ui::hasAlphaField(*image_) && planeBytes > 0;
    if (withPlane) {
      // Held by the image's field, which the collector follows and updates.
      Address plane = Torv_NewByteArray(static_cast<std::int32_t>(planeBytes));
      if (plane == 0) return nullptr;
      ui::setReferenceField(*image_, L::kImmutableImageAlpha, plane);
    }
    Address record = Torv_NewByteArray(static_cast<std::int32_t>(g::ImageBufferLayout::kSize));
    if (record == 0) return nullptr;
    std::memset(ui::arrayElements<std::uint8_t>(record), 0, g::ImageBufferLayout::kSize);
    ui::setReferenceField(*image_, L::kImageImgData, record);
    auto* buffer = ui::arrayElements<g::ImageBuffer>(record);
    if (ui::budget().allocate(buffer, width, height, false, ui::surfaces(), ui::budgetServices()) !=
        g::AllocResult::Done) {
      ui::setReferenceField(*image_, L::kImageImgData, 0);
      return nullptr;
    }
    // No Java allocation follows while the decoder runs, so the record and
    // the plane stay put.
    buffer_ = buffer;
    std::span<std::uint8_t> plane;
    if (withPlane) {
      Address array = ui::referenceField(*image_, L::kImmutableImageAlpha);
      plane = {ui::arrayElements<std::uint8_t>(array), static_cast<std::size_t>(planeBytes)};
    }
    Address* image = image_;
    fill_.emplace(*buffer, plane, [image] { ui::setReferenceField(*image, L::kImmutableImageAlpha, 0); });
    return &*fill_;
  }

  void setJpegInfo(std::int32_t colorSpace, std::int32_t components) override {
    colorSpace_ = colorSpace;
    components_ = components;
  }

  // A decoded image takes the buffer's size and the JPEG fields.
  void finish() {
    if (buffer_ != nullptr) {
      ui::setIntField(*image_, L::kImageWidth, buffer_->width());
      ui::setIntField(*image_, L::kImageHeight, buffer_->height());
    }
    ui::setIntField(*image_, L::kImageJpegColorSpace, colorSpace_);
    ui::setIntField(*image_, L::kImageJpegNumComponents, components_);
  }

  // A failed decode leaves no buffer behind and nothing counted.
  void discard() {
    fill_.reset();
    if (buffer_ != nullptr) ui::budget().release(*buffer_, ui::surfaces());
    buffer_ = nullptr;
    ui::setReferenceField(*image_, L::kImageImgData, 0);
    if (ui::hasAlphaField(*image_)) ui::setReferenceField(*image_, L::kImmutableImageAlpha, 0);
  }

 private:
  Address* image_;
  g::ImageBuffer* buffer_ = nullptr;
  std::optional<g::ImageFill> fill_;
  std::int32_t colorSpace_ = 0;
  std::int32_t components_ = 0;
};

g::DecodeResult decodeInto(Address* image, const std::uint8_t* bytes, std::size_t length) {
  std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[length + 1]);
  if (!copy) return g::DecodeResult::OutOfMemory;
  std::memcpy(copy.get(), bytes, length);
  ImageSink sink(image);
  g::DecodeResult result = g::decodeImageByMagic({copy.get(), length}, sink);
  if (result == g::DecodeResult::Done)
    sink.finish();
  else
    sink.discard();
  return result;
}

}  // namespace

extern "C" void Torv_DecodeImage(Address image, Address data, std::int32_t offset, std::int32_t length) {
  if (data == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t size = ui::arrayLength(data, ui::Elements::Bytes);
  if (size < 0 || image == 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  if (offset < 0 || length < 0 || std::int64_t{offset} + length > size) {
    Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
  }
  if (ui::referenceField(image, L::kImageImgData) != 0) Torv_ThrowNew("java/lang/IllegalStateException");
  g::DecodeResult result;
  {
    torv::natives::NativeRoots roots;
    roots.push(&image);
    result = decodeInto(&image, ui::arrayElements<const std::uint8_t>(data) + offset, static_cast<std::size_t>(length));
  }
  if (result == g::DecodeResult::OutOfMemory) Torv_ThrowByCode(TORV_OUT_OF_MEMORY);
  if (result == g::DecodeResult::BadData) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
}
