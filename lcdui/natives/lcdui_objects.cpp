// Field access, the buffer behind an Image, and the process's surfaces and
// budget for the user interface's natives.
#include "lcdui/natives/lcdui_objects.h"

#include <string>

#include "core/natives/native_services.h"
#include "platform/bitmap.h"
#include "port/display.h"
#include "port/os_services.h"

namespace torv::lcdui {

namespace L = torv::layout;
using graphics::ImageBuffer;

namespace {

// Widens the 32-bit address by zero extension. Nothing is checked here, so null and alignment are
// the caller's to rule out, as arrayLength does.
template <typename T>
T* at(Address address) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(address));
}

class RuntimeBudgetServices final : public graphics::BudgetServices {
 public:
  std::optional<std::string> limitProperty() override {
    const char* value = KRX_os_getProperty("com.torv.imagebufferlimit");
    // An unset property is told apart from one set to empty text.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }
  // Any mode but 0 asks for compaction. Fetch buffer pointers again after either kind.
  void collectGarbage(int mode) override { Torv_CollectGarbage(mode == 0 ? TORV_GC_COLLECT : TORV_GC_COMPACT); }
};

}  // namespace

// These accessors add the byte offset and touch memory at once, so the object must not be null.
std::int32_t intField(Address object, std::int32_t offset) { return *at<std::int32_t>(object + offset); }
void setIntField(Address object, std::int32_t offset, std::int32_t value) { *at<std::int32_t>(object + offset) = value; }
Address referenceField(Address object, std::int32_t offset) { return *at<Address>(object + offset); }
void setReferenceField(Address object, std::int32_t offset, Address value) { *at<Address>(object + offset) = value; }
// Any non-zero byte reads as true, while setBooleanField stores exactly 1 or 0.
bool booleanField(Address object, std::int32_t offset) { return *at<std::uint8_t>(object + offset) != 0; }
void setBooleanField(Address object, std::int32_t offset, bool value) {
  *at<std::uint8_t>(object + offset) = value ? 1 : 0;
}

std::int32_t arrayLength(Address array, Elements shape) {
  // The array's own address is tested before its type block is read, and the type block before the
  // word beside it.
  if (array == 0 || array % 4 != 0) return -1;
  Address typeBlock = *at<Address>(array + L::kTypeBlock);
  if (typeBlock == 0 || typeBlock % 4 != 0) return -1;
  // Word -1 of an array's type block: the array mark and log2 of the element width.
  auto expected = static_cast<std::uint32_t>(L::kTbArray) | static_cast<std::uint32_t>(shape);
  // The whole word must match: an int array asked for as Bytes carries 2 where 0 is expected and
  // gives -1.
  if (*at<std::uint32_t>(typeBlock + L::kTbInstanceSize) != expected) return -1;
  return *at<std::int32_t>(array + L::kArrayLength);
}

bool hasAlphaField(Address image) {
  // An ImmutableImage is the only Image whose instances reach past its alpha field.
  Address cls = *at<Address>(*at<Address>(image + L::kTypeBlock) + L::kTbClass);
  // True when the 4-byte alpha reference lies wholly inside the instance. The image must not be
  // null.
  return *at<std::int32_t>(cls + L::kClassInstanceSize) >= L::kImmutableImageAlpha + 4;
}

ImageBuffer* bufferOf(Address image) {
  if (image == 0) return nullptr;
  Address record = referenceField(image, L::kImageImgData);
  // A null imgData gives length -1, which fails this test too.
  if (arrayLength(record, Elements::Bytes) != static_cast<std::int32_t>(graphics::ImageBufferLayout::kSize)) {
    return nullptr;
  }
  auto* buffer = arrayElements<ImageBuffer>(record);
  return surfaces().describesLiveSurface(*buffer) ? buffer : nullptr;
}

std::span<std::uint8_t> alphaPlaneOf(const ImageBuffer& buffer, Address image) {
  using namespace graphics::image_flags;
  // hasAlphaField must pass before the field is read; in a smaller Image that offset lies beyond
  // the object.
  if (!buffer.hasFlag(kTransparent) || buffer.hasFlag(kColorKey) || !hasAlphaField(image)) return {};
  Address plane = referenceField(image, L::kImmutableImageAlpha);
  std::int32_t length = arrayLength(plane, Elements::Bytes);
  // The product is taken in 64 bits, since 65536 x 65536 cut to 32 bits is 0 and would match an
  // empty plane.
  if (length < 0 || static_cast<std::int64_t>(length) != std::int64_t{buffer.width()} * buffer.height()) return {};
  return {arrayElements<std::uint8_t>(plane), static_cast<std::size_t>(length)};
}

void ValidatedSurfaces::create(ImageBuffer& buffer) {
  // Detaching first leaves the buffer without a surface when createBitmap fails.
  buffer.detachSurface();
  platform::Bitmap bitmap = platform::createBitmap(buffer.width(), buffer.height(), buffer.stride());
  if (bitmap.handle != 0) buffer.attachSurface(bitmap.handle, bitmap.pixels);
}

void ValidatedSurfaces::destroy(ImageBuffer& buffer) {
  // The handle and byte pointer are needed here, so the detach comes after.
  if (buffer.hasSurface()) platform::destroyBitmap(buffer.bitmap(), buffer.surfaceBytes());
  buffer.detachSurface();
}

bool ValidatedSurfaces::describesLiveSurface(const ImageBuffer& buffer) const {
  return buffer.hasSurface() && buffer.stride() == ImageBuffer::strideFor(buffer.width()) &&
         platform::bitmapIs(buffer.bitmap(), buffer.surfaceBytes(), buffer.width(), buffer.height(), buffer.stride());
}

ValidatedSurfaces& surfaces() {
  static ValidatedSurfaces instance;
  return instance;
}

graphics::ImageBudget& budget() {
  // One instance for the process, built on first use, so all callers see the same count.
  static graphics::ImageBudget instance;
  return instance;
}

graphics::BudgetServices& budgetServices() {
  static RuntimeBudgetServices instance;
  return instance;
}

DisplayInfo displayInfo() {
  DisplayInfo info{};
  // The nulls are the canvas width and height, the colour and the flags, which
  // Torv_GetScreenMetrics does ask for.
  KRX_os_getDisplayInfo(&info.width, &info.height, nullptr, nullptr, nullptr, &info.depth, nullptr);
  return info;
}

}  // namespace torv::lcdui
