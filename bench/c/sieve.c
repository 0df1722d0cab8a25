/* Sieve of Eratosthenes over the same array, several rounds. */
#include <stdlib.h>

#include "kernels.h"

/* Counts the primes up to and including LIMIT, hence the extra byte in the array. Marks are
   cleared each round, so every round repeats the full work. */
enum { LIMIT = 1 << 20, ROUNDS = 16 };

uint32_t sieve_run(void) {
  unsigned char *composite = malloc(LIMIT + 1);
  uint32_t checksum = 0;
  for (int round = 0; round < ROUNDS; round++) {
    for (int i = 0; i <= LIMIT; i++) composite[i] = 0;
    int primes = 0;
    for (int i = 2; i <= LIMIT; i++) {
      if (!composite[i]) {
        primes++;
        for (int j = i + i; j <= LIMIT; j += i) composite[j] = 1;
      }
    }
    checksum = checksum * 31 + (uint32_t)primes;
  }
  free(composite);
  return checksum;
}
