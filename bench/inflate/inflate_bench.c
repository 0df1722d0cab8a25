/* zlib's inflate called from C on the same data and with the same buffer
 * sizes as the Java side (bench/inflate/java): raw deflate, 4096-byte
 * outputs, the input whole (array) or read 256 bytes at a time into an
 * input buffer (stream source: the inflating stream's input buffer, filled
 * by a read from its source). Prints the median times and the same
 * checksum.
 *
 *   inflate_bench <file of raw deflate data> <rounds> <passes per round> [array|stream]
 *
 * A last argument times that input alone (the other's time prints as 0).
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <zlib.h>

enum { REQUEST = 4096, INPUT = 256 };

static long now_ms(void) {
  struct timeval tv;
  gettimeofday(&tv, NULL);
  return tv.tv_sec * 1000L + tv.tv_usec / 1000;
}

/* Inflates packed; input_step 0 gives all input at once. The output size;
 * with sums, the Adler-style checksum of the output goes there. */
static int drain(const unsigned char *packed, size_t length, size_t input_step, unsigned *sums) {
  /* input_step is at most INPUT. */
  static unsigned char chunk[REQUEST];
  static unsigned char input[INPUT];
  z_stream s;
  memset(&s, 0, sizeof s);
  if (inflateInit2(&s, -15) != Z_OK) exit(2);
  size_t at = 0;
  int total = 0, result = Z_OK;
  unsigned a = 1, b = 0;
  while (result != Z_STREAM_END) {
    if (s.avail_in == 0) {
      size_t n = input_step == 0 ? length - at : (length - at < input_step ? length - at : input_step);
      s.next_in = (Bytef *)packed + at;
      if (input_step != 0) {
        memcpy(input, packed + at, n);
        s.next_in = input;
      }
      s.avail_in = (uInt)n;
      at += n;
    }
    s.next_out = chunk;
    s.avail_out = REQUEST;
    result = inflate(&s, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) exit(3);
    int n = REQUEST - (int)s.avail_out;
    total += n;
    if (sums) {
      for (int i = 0; i < n; i++) {
        a = (a + chunk[i]) % 65521;
        b = (b + a) % 65521;
      }
    }
  }
  inflateEnd(&s);
  if (sums) *sums = (b << 16) | a;
  return total;
}

static int by_value(const void *x, const void *y) {
  long a = *(const long *)x, b = *(const long *)y;
  return (a > b) - (a < b);
}

static long median(long *times, int count) {
  qsort(times, (size_t)count, sizeof *times, by_value);
  return times[count / 2];
}

int main(int argc, char **argv) {
  if (argc != 4 && argc != 5) return 2;
  int from_array = argc == 4 || strcmp(argv[4], "stream") != 0;
  int from_stream = argc == 4 || strcmp(argv[4], "array") != 0;
  FILE *f = fopen(argv[1], "rb");
  if (!f) return 2;
  fseek(f, 0, SEEK_END);
  size_t length = (size_t)ftell(f);
  fseek(f, 0, SEEK_SET);
  unsigned char *packed = malloc(length);
  if (!packed || fread(packed, 1, length, f) != length) return 2;
  fclose(f);
  int rounds = atoi(argv[2]);
  int passes = atoi(argv[3]);
  if (rounds < 1 || rounds > 100 || passes < 1) return 2;
  long array[100], stream[100];
  int size = 0;
  for (int r = 0; r < rounds; r++) {
    long t0 = now_ms();
    for (int p = 0; from_array && p < passes; p++) size = drain(packed, length, 0, NULL);
    long t1 = now_ms();
    for (int p = 0; from_stream && p < passes; p++) size = drain(packed, length, INPUT, NULL);
    long t2 = now_ms();
    array[r] = t1 - t0;
    stream[r] = t2 - t1;
  }
  unsigned sums = 0;
  drain(packed, length, 0, &sums);
  printf("array_ms %ld stream_ms %ld bytes %d checksum %d\n", median(array, rounds), median(stream, rounds), size,
         (int)sums);
  return 0;
}
