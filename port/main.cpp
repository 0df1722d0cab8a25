// Process entry of torv. The runtime cannot boot Java yet: this entry answers
// -version and says so for everything else, with a non-zero status.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "-version") == 0) {
    std::printf("Torv %s\n", TORV_VERSION);
    return 0;
  }
  std::fprintf(stderr,
               "torv: this build holds the arithmetic helpers only; it cannot run Java yet\n"
               "usage: torv -version\n");
  return 1;
}
