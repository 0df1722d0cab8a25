// Where every placeholder entry of image/stubs.S ends up.
#include <cstdio>
#include <cstdlib>

#include "image_layout.h"

extern "C" [[noreturn]] void torv_image_placeholder_reached(const char* what) {
  std::fprintf(stderr, "torv: %s\n", what);
  std::exit(torv::layout::kExitFatal);
}
