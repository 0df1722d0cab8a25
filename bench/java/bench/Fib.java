package bench;

/** Doubly recursive Fibonacci: calls and returns. */
final class Fib {
    static final int N = 34;

    static int run() {
        return fib(N);
    }

    static int fib(int n) {
        return n < 2 ? n : fib(n - 1) + fib(n - 2);
    }
}
