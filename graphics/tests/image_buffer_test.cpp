// Buffers under the budget: limits from the property, the size limits of the
// record, collections before giving up; and the fills: palette rows, colour
// keys, ARGB data and the classing of alpha planes.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/image_budget.h"
#include "graphics/image_fill.h"
#include "graphics/pixel565.h"
#include "graphics/tests/pixel_map.h"

namespace torv::graphics {
namespace {

// Runs image buffers through their three stages: size arithmetic, allocation against a byte limit,
// and filling with pixels. The budget tests pair an ImageBudget with HeapSurfaces and a
// FakeServices, which supplies the limit text and can free memory from inside a collection, so
// accounting can be followed byte by byte. The fill tests write through an ImageFill into a buffer
// that already exists, then read back pixels, flags and the alpha plane. A buffer taken from a
// budget has to go back through the release of that same budget.
TEST(ImageBuffer, RecordLayoutAndStride) {
  EXPECT_TRUE(ImageBufferLayout::matches());
  EXPECT_EQ(24u, sizeof(ImageBuffer));  // the tests run on the 32-bit target
  EXPECT_EQ(8, ImageBuffer::strideFor(3));
  EXPECT_EQ(16, ImageBuffer::byteSize(3, 2));
  // A row takes two bytes a pixel, rounded up to a multiple of four. One pixel more than 16382
  // needs 32766 bytes, which rounds to 32768 and no longer fits a signed 16-bit stride.
  EXPECT_EQ(32764, ImageBuffer::strideFor(ImageBuffer::kMaxWidth));
}

// K and M count in 1024s in either case, and text after the suffix is ignored, so "3Mb" is 3 *
// 1048576. A letter that is no suffix spoils the number. The largest limit is below 2^31: "2048M"
// is exactly 2^31 and gives no limit.
TEST(ImageBudget, ParsesTheLimitProperty) {
  struct Case {
    const char* value;
    std::optional<std::uint32_t> limit;
  } cases[] = {
      {"2M", 2097152}, {"100k", 102400}, {"65536", 65536}, {"  7K", 7168}, {"0", 0}, {"3Mb", 3145728},
      {"2G", std::nullopt}, {"abc", std::nullopt}, {"4096M", std::nullopt}, {"2048M", std::nullopt},
      {"2147483648", std::nullopt}, {"-5", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.limit, ImageBudget::parseLimit(c.value)) << c.value;
}

class FakeServices : public BudgetServices {
 public:
  std::optional<std::string> property;
  std::vector<int> collections;
  // Runs inside the collection, as a finalizer would, so that a test can release buffers while an
  // allocation is still in progress. Left empty, a collection frees nothing.
  std::function<void()> onCollect;
  int propertyReads = 0;
  std::optional<std::string> limitProperty() override {
    ++propertyReads;
    return property;
  }
  void collectGarbage(int mode) override {
    collections.push_back(mode);
    if (onCollect) onCollect();
  }
};

TEST(ImageBudget, CountsRefusesAndCollectsBeforeGivingUp) {
  HeapSurfaces surfaces;
  FakeServices services;
  services.property = "100";
  ImageBudget budget;
  ImageBuffer a, b, c;
  ASSERT_EQ(AllocResult::Done, budget.allocate(&a, 3, 2, true, surfaces, services));
  EXPECT_EQ(100u, budget.limit());
  EXPECT_EQ(16u, budget.bytesInUse());
  EXPECT_EQ(image_flags::kMutable, a.flags());
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 3; ++x) EXPECT_EQ(0xFFFF, a.pixel(x, y));  // mutable buffers start white
  // Ten pixels make a 20-byte row, and four rows 80 bytes. With the 16 of the first buffer that is
  // 96 of 100, so the 8 bytes asked for next would reach 104.
  ASSERT_EQ(AllocResult::Done, budget.allocate(&b, 10, 4, false, surfaces, services));
  EXPECT_EQ(0, b.pixel(9, 3));
  EXPECT_EQ(96u, budget.bytesInUse());
  EXPECT_TRUE(services.collections.empty());
  // Over the limit: a collection, then a compacting one, then the refusal.
  EXPECT_EQ(AllocResult::OutOfMemory, budget.allocate(&c, 3, 1, false, surfaces, services));
  EXPECT_EQ((std::vector<int>{0, 1}), services.collections);
  EXPECT_FALSE(c.hasSurface());
  EXPECT_EQ(96u, budget.bytesInUse());
  // A collection that finalizes an image makes room.
  services.collections.clear();
  // The first collection gives back the 80 bytes of b, leaving 16, so the retry succeeds and the
  // compacting collection is not asked for.
  services.onCollect = [&] { budget.release(b, surfaces); };
  EXPECT_EQ(AllocResult::Done, budget.allocate(&c, 3, 1, false, surfaces, services));
  EXPECT_EQ((std::vector<int>{0}), services.collections);
  EXPECT_EQ(24u, budget.bytesInUse());  // 16 + 8
  EXPECT_EQ(1, services.propertyReads);  // read once
  budget.release(a, surfaces);
  budget.release(a, surfaces);  // a second release gives nothing back
  budget.release(c, surfaces);
  EXPECT_EQ(0u, budget.bytesInUse());
}

// Each size breaks the record's own limits, whatever the budget. For 65536 x 65536 the byte count
// is 131072 * 65536 = 2^33, which would wrap to 0 in 32 bits and pass as tiny if the sides were
// not checked first.
TEST(ImageBudget, SizesTheRecordCannotHoldAreRefusedFirst) {
  HeapSurfaces surfaces;
  FakeServices services;
  services.property = "1k";
  ImageBudget budget;
  ImageBuffer record;
  const std::int32_t refused[][2] = {{16383, 1}, {1, 65536}, {65536, 65536}, {-1, 1}, {20000, 1}};
  for (const auto& size : refused)
    EXPECT_EQ(AllocResult::OutOfMemory, budget.allocate(&record, size[0], size[1], true, surfaces, services))
        << size[0] << "x" << size[1];
  EXPECT_TRUE(services.collections.empty());  // refused before anything else
  EXPECT_EQ(0, services.propertyReads);
  EXPECT_EQ(AllocResult::NoRecord, budget.allocate(nullptr, 4, 4, true, surfaces, services));
  // A budget keeps the limit it has read, so the case without a property gets a new one; 32764
  // bytes would not fit in the 1k set above.
  ImageBudget unlimited;
  services.property.reset();
  ASSERT_EQ(AllocResult::Done, unlimited.allocate(&record, ImageBuffer::kMaxWidth, 1, true, surfaces, services));
  EXPECT_EQ(32764, record.stride());
  EXPECT_EQ(0xFFFF, record.pixel(ImageBuffer::kMaxWidth - 1, 0));
  unlimited.release(record, surfaces);
}

TEST(ImageFill, PaletteRowsAndIndicesPastThePalette) {
  auto image = testing::filledBuffer(5, 1);
  ImageFill fill(image, {}, nullptr);
  const std::uint32_t palette[] = {0xFF0000, 0x00FF00, 0x0000FF};
  fill.setPalette(palette);
  // The key colour takes the place of palette entry 2, so index 2 shows 0x123456 and not blue.
  fill.setTransparentColor(0x123456, 2);
  const std::uint8_t row[] = {0, 1, 2, 3, 255};
  fill.setRow(0, row, nullptr, false);
  EXPECT_EQ(0xF800, image.pixel(0, 0));
  EXPECT_EQ(0x07E0, image.pixel(1, 0));
  EXPECT_EQ(colorToPixel(0x123456), image.pixel(2, 0));  // the keyed entry
  EXPECT_EQ(0x0000, image.pixel(3, 0));                   // past the palette: opaque black
  EXPECT_EQ(0x0000, image.pixel(4, 0));
  EXPECT_EQ(image_flags::kTransparent | image_flags::kColorKey, image.flags());
  // Without a palette a byte is RGB 3-3-2.
  auto plain = testing::filledBuffer(2, 1);
  ImageFill direct(plain, {}, nullptr);
  // The bits move to the top of their channels and the rest stay zero: 0x1F has green 7 and blue
  // 3, giving 7 << 5 = 0xE0 and 3 << 6 = 0xC0.
  const std::uint8_t rgb332[] = {0xE0, 0x1F};
  direct.setRow(0, rgb332, nullptr, false);
  EXPECT_EQ(colorToPixel(0xE00000), plain.pixel(0, 0));
  EXPECT_EQ(colorToPixel(0x00E0C0), plain.pixel(1, 0));
}

// A plane of nothing but 255 is dropped. One with only 0 and 255 is kept as transparent, and a
// single value in between adds the partial flag.
TEST(ImageFill, AlphaPlanesAreClassed) {
  struct Case {
    std::vector<std::uint8_t> alpha;
    bool kept;
    bool partial;
  } cases[] = {
      {{255, 255, 255, 255}, false, false},
      {{255, 0, 255, 255}, true, false},
      {{255, 0, 17, 255}, true, true},
      {{200, 200, 200, 200}, true, true},
  };
  for (const Case& c : cases) {
    // Decoder rows, then finishAlpha.
    auto image = testing::filledBuffer(2, 2);
    std::vector<std::uint8_t> plane(4);
    bool dropped = false;
    ImageFill fill(image, plane, [&] { dropped = true; });
    const std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
    fill.setRow(0, rgb, c.alpha.data(), true);
    fill.setRow(1, rgb, c.alpha.data() + 2, true);
    // Rows arrive one at a time, so the class of the plane is known only after the last one. The
    // ARGB path below gets all its pixels in one call and needs no such step.
    fill.finishAlpha();
    EXPECT_EQ(!c.kept, dropped);
    EXPECT_EQ(c.kept, image.hasFlag(image_flags::kTransparent));
    EXPECT_EQ(c.partial, image.hasFlag(image_flags::kPartialAlpha));
    // The same alpha bytes as ARGB data.
    auto rgbImage = testing::filledBuffer(2, 2);
    std::vector<std::uint8_t> rgbPlane(4);
    bool rgbDropped = false;
    ImageFill rgbFill(rgbImage, rgbPlane, [&] { rgbDropped = true; });
    std::vector<std::int32_t> argb;
    // The alpha is widened to unsigned before the shift; as a promoted int, 255 << 24 would run
    // into the sign bit.
    for (std::uint8_t a : c.alpha) argb.push_back(static_cast<std::int32_t>((std::uint32_t{a} << 24) | 0xFF0000));
    rgbFill.setRgbData(argb, true);
    EXPECT_EQ(!c.kept, rgbDropped);
    EXPECT_EQ(c.kept, rgbImage.hasFlag(image_flags::kTransparent));
    EXPECT_EQ(c.partial, rgbImage.hasFlag(image_flags::kPartialAlpha));
    // The colour is stored unblended: in the last case this pixel has alpha 200 and is still full
    // red.
    EXPECT_EQ(0xF800, rgbImage.pixel(1, 1));
    if (c.kept) EXPECT_EQ(c.alpha, rgbPlane);
  }
}

TEST(ImageFill, CopiesTakeTheTransparency) {
  auto source = testing::filledBuffer(3, 2);
  source.setPixel(2, 1, 0x4321);
  source.setFlags(image_flags::kTransparent | image_flags::kColorKey);
  source.setColorKey(0x4321);
  // The target starts black, so the white pixel checked below can only have come from the source.
  auto copy = testing::filledBuffer(3, 2, 0);
  ImageFill(copy, {}, nullptr).copyFrom(source);
  EXPECT_EQ(0x4321, copy.pixel(2, 1));
  EXPECT_EQ(0xFFFF, copy.pixel(0, 0));
  EXPECT_EQ(image_flags::kTransparent | image_flags::kColorKey, copy.flags());
  EXPECT_EQ(0x4321, copy.colorKey());
}

}  // namespace
}  // namespace torv::graphics
