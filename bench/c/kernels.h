/* The C twins of the Java kernels: same algorithms, same sizes, same
 * checksums. Arithmetic that wraps in Java is done in uint32_t here. */
#ifndef BENCH_KERNELS_H
#define BENCH_KERNELS_H

#include <stdint.h>

uint32_t sieve_run(void);
uint32_t fib_run(void);
uint32_t nbody_run(void);
uint32_t strings_run(void);
uint32_t bintrees_run(void);
uint32_t quicksort_run(void);
uint32_t hashtable_run(void);
uint32_t calls_run(void);
uint32_t vector_run(void);
uint32_t files_run(void);
uint32_t dtoa_run(void);
uint32_t strtod_run(void);

#endif
