/* Runs one kernel, named by the first argument, and prints its checksum and
 * the time it took by the wall clock, as the Java program does. "hello"
 * prints one line at once, for start-up timing. */
#include <stdio.h>
#include <string.h>
#include <sys/time.h>

#include "kernels.h"

static const struct {
  const char *name;
  uint32_t (*run)(void);
} kernels[] = {
    {"sieve", sieve_run},         {"fib", fib_run},
    {"nbody", nbody_run},         {"strings", strings_run},
    {"bintrees", bintrees_run},   {"quicksort", quicksort_run},
    {"hashtable", hashtable_run}, {"calls", calls_run},
    {"vector", vector_run},
    {"files", files_run},
    {"dtoa", dtoa_run},
    {"strtod", strtod_run},
};

static long long now_millis(void) {
  struct timeval tv;
  gettimeofday(&tv, NULL);
  return (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: bench_c sieve|fib|nbody|strings|bintrees|quicksort|hashtable|calls|vector|files|dtoa|strtod|hello\n");
    return 2;
  }
  if (strcmp(argv[1], "hello") == 0) {
    puts("hello");
    return 0;
  }
  for (size_t i = 0; i < sizeof kernels / sizeof kernels[0]; i++) {
    if (strcmp(argv[1], kernels[i].name) == 0) {
      long long start = now_millis();
      uint32_t checksum = kernels[i].run();
      long long millis = now_millis() - start;
      printf("checksum %d\ntime_ms %lld\n", (int32_t)checksum, millis);
      return 0;
    }
  }
  fprintf(stderr, "unknown kernel: %s\n", argv[1]);
  return 2;
}
