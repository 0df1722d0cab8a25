/* Doubly recursive Fibonacci: calls and returns. */
#include "kernels.h"

enum { N = 34 };

static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

uint32_t fib_run(void) { return (uint32_t)fib(N); }
