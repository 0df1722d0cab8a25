// Host check of the GIF fixtures: giflib decodes every file the generator
// writes to the generator's own indices, descriptor, colour table and
// transparent index. Prints each difference; exits 1 when there is one.
#include <gif_lib.h>

#include <cstdio>
#include <cstring>

#include "graphics/tests/gif/gif_fixtures.h"

namespace {

// Borrows the bytes; at is the next one to hand out and never passes their size.
struct Input {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};

// The read callback of giflib, which finds the Input in UserData. A request past the end gets the
// bytes that are left, and the return value tells giflib how many that was.
int readBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* input = static_cast<Input*>(gif->UserData);
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), input->bytes->size() - input->at);
  std::memcpy(out, input->bytes->data() + input->at, n);
  input->at += n;
  return static_cast<int>(n);
}

int failures = 0;

// Counts differences, not fixtures: each wrong colour of a table adds one.
void fail(const std::string& name, const char* what) {
  std::fprintf(stderr, "%s: %s\n", name.c_str(), what);
  ++failures;
}

// Encodes the fixture and lets giflib read the bytes back from memory. The branches narrow step by
// step: the screen, then the image count, and only then the fields of the one image, as
// SavedImages[0] needs an image to be there.
void check(const torv::giftest::GifFixture& fixture) {
  std::vector<std::uint8_t> bytes = torv::giftest::writeGif(fixture.file);
  Input input{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, readBytes, &error);
  if (gif == nullptr) return fail(fixture.name, "giflib cannot open it");
  if (DGifSlurp(gif) != GIF_OK) {
    // giflib refuses a file without an image, which is what the fixture is.
    if (!fixture.file.images.empty() || gif->Error != D_GIF_ERR_NO_IMAG_DSCR) fail(fixture.name, GifErrorString(gif->Error));
  } else if (gif->SWidth != fixture.file.screenWidth || gif->SHeight != fixture.file.screenHeight) {
    fail(fixture.name, "screen size");
  } else if (fixture.file.images.empty()) {
    if (gif->ImageCount != 0) fail(fixture.name, "an image where there is none");
  } else if (gif->ImageCount != 1) {
    fail(fixture.name, "image count");
  } else {
    const SavedImage& saved = gif->SavedImages[0];
    const torv::giftest::GifImage& image = fixture.file.images.front();
    const GifImageDesc& d = saved.ImageDesc;
    if (d.Left != image.left || d.Top != image.top || d.Width != image.width || d.Height != image.height ||
        bool(d.Interlace) != image.interlaced)
      fail(fixture.name, "descriptor");
    // DGifSlurp puts interlaced rows back in their places, so RasterBits is compared with the
    // row-order indices and not with streamOrder.
    if (std::memcmp(saved.RasterBits, image.indices.data(), image.indices.size()) != 0)
      fail(fixture.name, "indices differ from the generator's");
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    const std::vector<std::uint32_t>& table = torv::giftest::tableOf(fixture.file);
    // Entries from table.size() on are the writer's padding and are not compared.
    for (std::size_t i = 0; map != nullptr && i < table.size(); ++i) {
      const GifColorType& c = map->Colors[i];
      if (((std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue) != table[i])
        fail(fixture.name, "colour table");
    }
    if ((map == nullptr) != table.empty()) fail(fixture.name, "colour table presence");
    GraphicsControlBlock control;
    // Comes to -1 both without a graphic control block and with one whose transparency flag is
    // clear, as in the fixture with every extension.
    int transparent = DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK ? control.TransparentColor : -1;
    if (transparent != fixture.file.transparent) fail(fixture.name, "transparent index");
  }
  DGifCloseFile(gif, &error);
}

}  // namespace

int main() {
  std::vector<torv::giftest::GifFixture> all = torv::giftest::gifFixtures();
  for (const auto& fixture : all) check(fixture);
  std::printf("%zu GIF fixtures, %d differences\n", all.size(), failures);
  return failures == 0 ? 0 : 1;
}
