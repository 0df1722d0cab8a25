// Natives of com.torv.midp.lcdui.ImageProbe: the image budget's count and
// limit, its reading of limit texts, and a buffer record's flags and stride.
#include <cstdint>

#include "core/natives/native_services.h"
#include "graphics/image_budget.h"
#include "lcdui/natives/lcdui_objects.h"

namespace ui = torv::lcdui;

extern "C" {

std::int32_t TorvTest_ImageProbe_bytesInUse() { return static_cast<std::int32_t>(ui::budget().bytesInUse()); }

std::int32_t TorvTest_ImageProbe_limit() { return static_cast<std::int32_t>(ui::budget().limit()); }

// The limit a text sets, -1 when it sets none.
std::int32_t TorvTest_ImageProbe_parseLimit(std::uint32_t text) {
  char buffer[64];
  if (Torv_StringToCString(text, buffer, sizeof buffer) < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  std::optional<std::uint32_t> limit = torv::graphics::ImageBudget::parseLimit(buffer);
  return limit ? static_cast<std::int32_t>(*limit) : -1;
}

// -1 for an image without a buffer.
std::int32_t TorvTest_ImageProbe_flags(std::uint32_t image) {
  torv::graphics::ImageBuffer* buffer = ui::bufferOf(image);
  return buffer ? buffer->flags() : -1;
}

std::int32_t TorvTest_ImageProbe_stride(std::uint32_t image) {
  torv::graphics::ImageBuffer* buffer = ui::bufferOf(image);
  return buffer ? buffer->stride() : -1;
}

}  // extern "C"
