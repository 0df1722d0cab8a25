// JPEG files through libjpeg (the 6b interface), decompressed to RGB rows.
// libjpeg reports a fatal error through its error manager's exit, which
// here jumps back to decodeJpeg: between setjmp and any longjmp only C
// frames of the library and the trivially destructible callbacks below are
// passed, and every way out destroys the decompressor, so its memory is
// always given back.
#include <csetjmp>
#include <cstdio>

#include "graphics/decode/image_decode.h"
#include "graphics/image_buffer.h"

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace torv::graphics {

namespace {

struct ErrorManager {
  jpeg_error_mgr standard;
  std::jmp_buf exit;
};

[[noreturn]] void errorExit(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->exit, 1);
}

// The whole input is in memory: the first fill hands all of it over; after
// it, data cut short is reported as a warning and ends with a supplied
// end-of-image marker, so the rows not reached keep the buffer's content.
struct MemorySource {
  jpeg_source_mgr manager;
  const JOCTET* data;
  std::size_t length;
  bool started;
};

constexpr JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};

// libjpeg's working memory for one image: a progressive 2048 x 2048 file
// of three full-size components needs 24 MB of coefficients.
constexpr long kWorkingMemory = 32L * 1024 * 1024;

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr info) {
  auto* source = reinterpret_cast<MemorySource*>(info->src);
  if (!source->started && source->length > 0) {
    source->started = true;
    source->manager.next_input_byte = source->data;
    source->manager.bytes_in_buffer = source->length;
    return TRUE;
  }
  if (!source->started) ERREXIT(info, JERR_INPUT_EMPTY);
  WARNMS(info, JWRN_JPEG_EOF);
  source->manager.next_input_byte = kEndOfImage;
  source->manager.bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

void skipInput(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& manager = *info->src;
  while (static_cast<std::size_t>(count) > manager.bytes_in_buffer) {
    count -= static_cast<long>(manager.bytes_in_buffer);
    (*manager.fill_input_buffer)(info);
  }
  manager.next_input_byte += count;
  manager.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void termSource(j_decompress_ptr) {}

// Header to last row; answers through the error manager's jump on a fatal
// error. Kept apart from decodeJpeg so that nothing it changes after setjmp
// is a local of the function that jumps back.
DecodeResult decompress(jpeg_decompress_struct& info, DecodeSink& sink) {
  jpeg_read_header(&info, TRUE);
  sink.setJpegInfo(info.jpeg_color_space, info.num_components);
  // A size no buffer can hold is refused before libjpeg sizes its own work
  // areas for it; and those areas (the whole-image coefficients of a
  // progressive file) are capped, beyond which libjpeg reports an error.
  if (!ImageBuffer::sizeFits(info.image_width, info.image_height)) return DecodeResult::OutOfMemory;
  info.mem->max_memory_to_use = kWorkingMemory;
  info.out_color_space = JCS_RGB;
  // Started before the buffer is made: a colour space libjpeg cannot turn
  // into RGB is refused without touching the image budget.
  jpeg_start_decompress(&info);
  if (info.output_components != 3 || info.output_width > 0x7FFFFFFFu || info.output_height > 0x7FFFFFFFu)
    return DecodeResult::BadData;
  ImageFill* fill =
      sink.allocate(static_cast<std::int32_t>(info.output_width), static_cast<std::int32_t>(info.output_height), false);
  if (fill == nullptr) return DecodeResult::OutOfMemory;
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             info.output_width * 3, 1);
  while (info.output_scanline < info.output_height) {
    if (jpeg_read_scanlines(&info, row, 1) != 1) break;
    fill->setRow(static_cast<std::int32_t>(info.output_scanline) - 1, row[0], nullptr, true);
  }
  jpeg_finish_decompress(&info);
  return DecodeResult::Done;
}

}  // namespace

DecodeResult decodeJpeg(std::span<const std::uint8_t> data, DecodeSink& sink) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = errorExit;
  if (setjmp(errors.exit) != 0) {
    jpeg_destroy_decompress(&info);
    return DecodeResult::BadData;
  }
  jpeg_create_decompress(&info);
  auto* source = static_cast<MemorySource*>((*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info),
                                                                     JPOOL_PERMANENT, sizeof(MemorySource)));
  source->manager.init_source = initSource;
  source->manager.fill_input_buffer = fillInput;
  source->manager.skip_input_data = skipInput;
  source->manager.resync_to_restart = jpeg_resync_to_restart;
  source->manager.term_source = termSource;
  source->manager.next_input_byte = nullptr;
  source->manager.bytes_in_buffer = 0;
  source->data = data.data();
  source->length = data.size();
  source->started = false;
  info.src = &source->manager;
  DecodeResult result = decompress(info, sink);
  jpeg_destroy_decompress(&info);
  return result;
}

}  // namespace torv::graphics
