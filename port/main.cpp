// Process entry of torv. The runtime cannot boot Java yet: this entry answers
// -version (with the identity of the linked image) and says so for
// everything else, with a non-zero status.
#include <cstdio>
#include <cstring>

#include "image_layout.h"

extern "C" const std::uint32_t torv_image[];

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "-version") == 0) {
    std::printf("Torv %s (image %08X)\n", TORV_VERSION,
                static_cast<unsigned>(torv_image[torv::layout::kImageHeaderIdentityStamp]));
    return 0;
  }
  std::fprintf(stderr,
               "torv: this build cannot run Java yet (the image has no compiled code)\n"
               "usage: torv -version\n");
  return 1;
}
