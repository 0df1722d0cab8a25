/* The files kernel in C: the same blocks written to and read from a file of
 * the device root with plain system calls. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "kernels.h"

enum { BLOCK = 4096, BLOCKS = 2048, ROUNDS = 4 };

uint32_t files_run(void) {
  const char* root = getenv("TORV_DEVICE_ROOT");
  char path[4096];
  snprintf(path, sizeof path, "%s/bench-files.bin", root ? root : ".");
  static int8_t block[BLOCK];
  uint32_t sum = 0;
  for (int round = 0; round < ROUNDS; round++) {
    int fd = open(path, O_RDWR | O_CREAT, 0666);
    if (fd < 0) return (uint32_t)-1;
    for (int b = 0; b < BLOCKS; b++) {
      for (int i = 0; i < BLOCK; i += 256) block[i] = (int8_t)(b + i + round);
      if (write(fd, block, BLOCK) != BLOCK) return (uint32_t)-2;
    }
    lseek(fd, 0, SEEK_SET);
    for (int b = 0; b < BLOCKS; b++) {
      if (read(fd, block, BLOCK) != BLOCK) return (uint32_t)-3;
      for (int i = 0; i < BLOCK; i += 256) sum = sum * 31 + (uint32_t)(int32_t)block[i];
    }
    close(fd);
  }
  unlink(path);
  return sum;
}
