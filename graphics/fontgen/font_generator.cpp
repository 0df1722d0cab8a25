// Host tool: renders the built-in fonts with FreeType into the font data file
// the built-in font engine reads (layout in graphics/font_data_format.h).
//
//   font_generator <font-dir> <output-file>
//
// Every character below U+10000 of each face, style and size is rendered
// 1-bit with the face's own hinting, as the text renderer draws a glyph: pen
// at column 0, baseline under row ascent - 1, ascent + descent rows, the ink
// width from the pen (pixels left of the pen or outside the rows are cut).
// Characters a face lacks draw its default glyph. Ascent, descent and leading
// come from the OS/2 Windows metrics and the horizontal header, scaled and
// rounded the way the desktop font system does it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/font_data_format.h"

namespace fd = torv::graphics::fontdata;

namespace {

// The index is the record's style bits, bold 1 and italic 2, so 3 picks BoldItalic. Reordering the
// names would label faces with the wrong style.
const char* const kStyleFiles[] = {"Regular", "Bold", "Italic", "BoldItalic"};
// The index is the fd::Family value: 0 for kSans, 1 for kMono.
const char* const kFamilyFiles[] = {"LiberationSans", "LiberationMono"};
const int kSizes[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 24};
// GlyphEntry keeps advance and width in one byte each, so no glyph may be wider than 255; ink from
// column 255 on is dropped.
constexpr int kMaxWidth = 255;

struct Glyph {
  std::uint8_t advance = 0, width = 0;
  std::vector<std::uint8_t> bits;
};

struct Font {
  fd::FontRecord record{};
  std::vector<Glyph> glyphs;  // in the order of the file's characters
  // Drawn from glyph index 0 and written right after the other glyphs, where defaultGlyph points.
  Glyph fallback;
};

// The work of one thread: main sets family and style, renderFile fills the rest. A non-empty error
// stops main before it writes anything.
struct FaceFile {
  int family = 0, style = 0;
  std::vector<std::uint16_t> chars;
  std::vector<Font> fonts;
  std::string error;
};

// The 16.16 scale turns font units into 26.6 pixels; adding 32, half a pixel, rounds to the
// nearest. A product of 100 (1.56 pixels) gives 132 >> 6 = 2.
long roundedScale(FT_Long units, FT_Fixed scale) { return (FT_MulFix(units, scale) + 32) >> 6; }

// Draws first on a canvas of one byte per pixel, because the packed row length depends on the ink
// width, which is known only after the last pixel is placed. Returns false only when FreeType
// cannot load the glyph.
bool renderGlyph(FT_Face face, FT_UInt index, int ascent, int rows, Glyph& out) {
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  int advance = std::clamp<int>(static_cast<int>((slot->advance.x + 32) >> 6), 0, kMaxWidth);
  // Ink on a canvas wide enough for any glyph of these sizes.
  const FT_Bitmap& bm = slot->bitmap;
  std::vector<std::uint8_t> canvas(static_cast<size_t>(rows) * kMaxWidth, 0);
  int inkRight = 0;
  for (unsigned r = 0; r < bm.rows; ++r) {
    // bitmap_top counts rows from the baseline up to the bitmap's top: with ascent 12 and
    // bitmap_top 9, the first bitmap row lands in row 3 of the box.
    int y = ascent - slot->bitmap_top + static_cast<int>(r);
    if (y < 0 || y >= rows) continue;
    // The pitch is a signed row stride that may include padding, so rows are found through it and
    // not through the width, and r is made signed before the product.
    const unsigned char* src = bm.buffer + static_cast<long>(r) * bm.pitch;
    for (unsigned c = 0; c < bm.width; ++c) {
      if (!(src[c >> 3] & (0x80 >> (c & 7)))) continue;
      int x = slot->bitmap_left + static_cast<int>(c);
      if (x < 0 || x >= kMaxWidth) continue;
      canvas[static_cast<size_t>(y) * kMaxWidth + x] = 1;
      inkRight = std::max(inkRight, x + 1);
    }
  }
  // A glyph without ink, such as a space, takes its advance as width and so still gets rows of
  // zero bits.
  int width = inkRight > 0 ? inkRight : advance;
  int rowBytes = (width + 7) >> 3;
  out.advance = static_cast<std::uint8_t>(advance);
  out.width = static_cast<std::uint8_t>(width);
  // A width of 9 gives 2 bytes a row; column 8 is then the top bit of the second byte.
  out.bits.assign(static_cast<size_t>(rows) * rowBytes, 0);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < std::min(width, inkRight); ++x)
      if (canvas[static_cast<size_t>(y) * kMaxWidth + x]) out.bits[y * rowBytes + (x >> 3)] |= 0x80 >> (x & 7);
  return true;
}

// Runs on its own thread with its own FT_Library, since threads may not share one without locking.
// Failures are left in file.error, which main reads after the join.
void renderFile(const std::string& dir, FaceFile& file) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) {
    file.error = "FreeType does not start";
    return;
  }
  std::string path = dir + "/" + kFamilyFiles[file.family] + "-" + kStyleFiles[file.style] + ".ttf";
  FT_Face face;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    file.error = "cannot open " + path;
    FT_Done_FreeType(library);
    return;
  }
  // Runs parallel to file.chars: position i in both is the same character, which keeps the glyphs
  // in character order.
  std::vector<FT_UInt> indices;
  FT_UInt index = 0;
  // FreeType walks the character map in ascending order, which gives the sorted characters the
  // format asks for; index 0 marks the end.
  for (FT_ULong ch = FT_Get_First_Char(face, &index); index != 0; ch = FT_Get_Next_Char(face, ch, &index)) {
    if (ch >= 0x10000) break;
    file.chars.push_back(static_cast<std::uint16_t>(ch));
    indices.push_back(index);
  }
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  // The error makes the size loop stop before its first round, so the null tables are never read,
  // and the face and library are still released below.
  if (os2 == nullptr || hhea == nullptr) {
    file.error = path + " has no OS/2 or horizontal header table";
  }
  for (int size : kSizes) {
    if (!file.error.empty()) break;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
      file.error = "cannot size " + path;
      break;
    }
    // The scale belongs to the size just set, so it is read again for each size.
    FT_Fixed scale = face->size->metrics.y_scale;
    long winAscent = os2->usWinAscent, winDescent = os2->usWinDescent;
    Font font;
    fd::FontRecord& r = font.record;
    r.family = static_cast<std::uint8_t>(file.family);
    r.style = static_cast<std::uint8_t>(file.style);
    r.pixelSize = static_cast<std::uint8_t>(size);
    r.ascent = static_cast<std::int16_t>(roundedScale(winAscent, scale));
    r.descent = static_cast<std::int16_t>(roundedScale(winDescent, scale));
    // The line gap less what the Windows heights already add over the header's; Ascender -
    // Descender is a sum because Descender is negative. With 1900 + 400 against 1800 + 400 and a
    // line gap of 150, 50 units are left. A negative rest becomes 0 below.
    long gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
    r.leading = static_cast<std::int16_t>(std::max(0L, roundedScale(gap, scale)));
    int rows = r.ascent + r.descent;
    // The underline: its thickness rounded (at least a row), centred on the
    // face's underline position below the baseline, kept inside the box.
    int thickness = std::max(1, static_cast<int>(roundedScale(face->underline_thickness, scale)));
    int position = static_cast<int>(roundedScale(face->underline_position, scale));
    // The position is negative below the baseline, so subtracting it moves down: ascent 12,
    // position -2 and thickness 1 give row 14.
    int top = r.ascent - position - thickness / 2;
    // Limited to the box first, so that the upper bound of the clamp below cannot be negative.
    r.underlineThickness = static_cast<std::int16_t>(std::min(thickness, rows));
    r.underlineTop = static_cast<std::int16_t>(std::clamp(top, 0, rows - r.underlineThickness));
    r.charCount = static_cast<std::uint32_t>(file.chars.size());
    font.glyphs.resize(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
      // This leaves only the glyph loop; the check at the top of the size loop ends the file.
      if (!renderGlyph(face, indices[i], r.ascent, rows, font.glyphs[i])) {
        file.error = "cannot render a glyph of " + path;
        break;
      }
    }
    if (!renderGlyph(face, 0, r.ascent, rows, font.fallback)) file.error = "cannot render the default glyph of " + path;
    file.fonts.push_back(std::move(font));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// Copies the value as it lies in memory, so the output has the byte order of the host.
template <typename T>
void append(std::vector<std::uint8_t>& out, const T& value) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

// The header and records take a multiple of 4 bytes, so aligning the body also aligns the offsets
// in the file.
void align4(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_generator <font-dir> <output-file>\n");
    return 2;
  }
  std::vector<FaceFile> files;
  // The counter 0..3 serves directly as the style bits of the record.
  for (int family = 0; family < 2; ++family)
    for (int style = 0; style < 4; ++style) files.push_back(FaceFile{family, style, {}, {}, {}});
  std::vector<std::thread> workers;
  // Each thread holds a reference into files, so the vector must be complete before the first one
  // starts: a later push_back could move the elements.
  for (FaceFile& file : files) workers.emplace_back(renderFile, std::string(argv[1]), std::ref(file));
  for (std::thread& worker : workers) worker.join();
  for (const FaceFile& file : files) {
    if (!file.error.empty()) {
      std::fprintf(stderr, "font_generator: %s\n", file.error.c_str());
      return 1;
    }
  }

  std::uint32_t fontCount = 0;
  for (const FaceFile& file : files) fontCount += static_cast<std::uint32_t>(file.fonts.size());
  std::vector<std::uint8_t> body;  // everything after the header and the records
  // Offsets count from the start of the file, so the number of records must be known before the
  // body is built. 8 files of 14 sizes make 112 records, and the body starts at 8 + 112 * 32 =
  // 3592.
  size_t bodyStart = sizeof(fd::FontDataHeader) + fontCount * sizeof(fd::FontRecord);
  auto here = [&] { return static_cast<std::uint32_t>(bodyStart + body.size()); };
  std::vector<fd::FontRecord> records;
  for (FaceFile& file : files) {
    // The characters are stored once per face file and shared by the records of all its sizes.
    std::uint32_t charsOffset = here();
    for (std::uint16_t ch : file.chars) append(body, ch);
    align4(body);
    for (Font& font : file.fonts) {
      std::vector<fd::GlyphEntry> entries;
      auto place = [&](const Glyph& g) {
        // The offset is taken before the bits are added, so it names the glyph's first byte.
        fd::GlyphEntry e{here(), g.advance, g.width, 0};
        body.insert(body.end(), g.bits.begin(), g.bits.end());
        return e;
      };
      for (const Glyph& g : font.glyphs) entries.push_back(place(g));
      entries.push_back(place(font.fallback));
      align4(body);
      font.record.charsOffset = charsOffset;
      font.record.glyphsOffset = here();
      // The fallback is the last entry, one past the characters' own: with 100 characters it lies
      // 800 bytes after glyphsOffset.
      font.record.defaultGlyph = font.record.glyphsOffset + font.record.charCount * sizeof(fd::GlyphEntry);
      for (const fd::GlyphEntry& e : entries) append(body, e);
      records.push_back(font.record);
    }
  }
  std::vector<std::uint8_t> out;
  // Header, records, body: the order bodyStart was computed for.
  append(out, fd::FontDataHeader{fd::kMagic, fontCount});
  for (const fd::FontRecord& r : records) append(out, r);
  out.insert(out.end(), body.begin(), body.end());

  // Written under another name and renamed at the end, so a failed write leaves the output path as
  // it was.
  std::string temp = std::string(argv[2]) + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  // The result of fclose counts too, because buffered bytes may reach the disk only then.
  if (f == nullptr || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "font_generator: cannot write %s\n", temp.c_str());
    return 1;
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "font_generator: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
