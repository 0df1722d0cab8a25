// JPEG files compressed at run time by libjpeg's own compressor, and
// libjpeg's own RGB decoding of them: the reference the glue must equal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace torv::jpegtest {

// Makes JPEG test files in memory and decodes them again, so that a decoder can be compared with
// libjpeg on the same bytes. The options steer compress, which draws its picture from sample, and
// referenceRgb turns the resulting file into packed RGB rows. Both use libjpeg's standard error
// handler, which ends the process on a fatal error, so neither returns a failure.
struct JpegOptions {
  int width = 16, height = 16;
  int components = 3;  // 1 grey, 3 YCbCr, 4 CMYK
  bool subsampled = true;  // 4:2:0, else 4:4:4
  bool progressive = false;
  int restartRows = 0;
  int quality = 85;
};

// A picture with edges and gradients, so that every block has content.
inline std::uint8_t sample(int x, int y, int c) {
  // The last term adds 90 in every other cell of 4 x 3 pixels: in row 0, channel 0, x = 3 gives 21
  // and x = 4 gives 28 + 90 = 118.
  return static_cast<std::uint8_t>((x * 7 + y * 3 + c * 85 + ((x / 4 + y / 3) % 2) * 90) & 0xFF);
}

inline std::vector<std::uint8_t> compress(const JpegOptions& o) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(o.width);
  info.image_height = static_cast<JDIMENSION>(o.height);
  info.input_components = o.components;
  info.in_color_space = o.components == 1 ? JCS_GRAYSCALE : o.components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, o.quality, TRUE);
  if (o.components == 3 && !o.subsampled) {
    // The defaults halve the chroma of a YCbCr file, so the factors are changed after
    // jpeg_set_defaults and before compression starts.
    for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  }
  if (o.progressive) jpeg_simple_progression(&info);
  info.restart_in_rows = o.restartRows;
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(o.width * o.components));
  while (info.next_scanline < info.image_height) {
    int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < o.width; ++x)
      for (int c = 0; c < o.components; ++c) row[std::size_t(x * o.components + c)] = sample(x, y, c);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer and its size are final only after jpeg_finish_compress. libjpeg allocated it with
  // malloc, so it is copied and then freed here.
  std::vector<std::uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

// libjpeg's decoding to RGB, 3 bytes a pixel.
inline std::vector<std::uint8_t> referenceRgb(const std::vector<std::uint8_t>& file, int& width, int& height) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  // Reading the header picks a default output space, so this comes after it. libjpeg has no CMYK
  // to RGB conversion, which leaves grey and YCbCr files.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[] = {rgb.data() + std::size_t(info.output_scanline) * width * 3};
    jpeg_read_scanlines(&info, rows, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return rgb;
}

}  // namespace torv::jpegtest
