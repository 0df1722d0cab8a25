/*
 * Encodes an RGB565 frame as a PNG and puts it in place at the given path. The pixels are first
 * widened into one RGB buffer with a table of row pointers into it, and both must outlive the
 * encoding. The PNG goes to a fresh temporary file, which is closed before the rename so that a
 * failed final flush still counts as a failure.
 */
#include "platform/screenshot.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace torv::platform {

namespace {

// libpng reports errors by a long jump; nothing with a destructor lives in
// this frame, and the rows are the caller's.
bool encode(std::FILE* file, const Frame& frame, png_bytep* rows, const char** failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A null info is tested first, before a jump target is set. After setjmp has returned 0, an
  // error in the libpng calls below comes back here with a nonzero value, and whatever was created
  // is freed.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    *failure = "the PNG could not be encoded";
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // This must be set before png_write_info, which writes the chunks that precede the image data.
  png_color_8 significant{};
  significant.red = 5;
  significant.green = 6;
  significant.blue = 5;
  png_set_sBIT(png, info, &significant);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The process's file-creation mask, read without changing it (022 when the
// system does not say).
mode_t creationMask() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  unsigned mask = 022;
  if (status == nullptr) return mask;
  char line[128];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    // The blank in the format matches the tab after the colon, and %o reads octal: "0022" gives
    // 022, so a new picture gets 0666 & ~022 = 0644.
    if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
  }
  std::fclose(status);
  return static_cast<mode_t>(mask & 0777);
}

}  // namespace

bool writeScreenshot(const std::string& path, const Frame& frame, std::string& error) {
  // Widening the width first makes the product a size_t; two large 32-bit sides could overflow.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height) {
    error = "no screen to write";
    return false;
  }
  std::vector<png_byte> rgb(frame.pixels.size() * 3);
  std::vector<png_bytep> rows(static_cast<std::size_t>(frame.height));
  for (std::size_t i = 0; i < frame.pixels.size(); i++) widen565(frame.pixels[i], &rgb[i * 3]);
  for (std::int32_t y = 0; y < frame.height; y++) rows[y] = &rgb[static_cast<std::size_t>(y) * frame.width * 3];

  // The name shares the target's directory so that the rename stays within one file system;
  // mkstemp replaces the six X with a unique suffix.
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = reason("cannot create a file beside the target");
    return false;
  }
  // The temporary file is private; the picture gets the mode a new file would.
  fchmod(fd, 0666 & ~creationMask());
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    error = reason("cannot write the file");
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  }
  const char* failure = "cannot write the file";
  bool written = encode(file, frame, rows.data(), &failure);
  int savedErrno = errno;
  bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    errno = savedErrno;
    error = written ? reason("cannot write the file") : failure;
    ::unlink(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = reason("cannot put the file in place");
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace torv::platform
