package bench;

/** Sieve of Eratosthenes over the same array, several rounds. */
final class Sieve {
    static final int LIMIT = 1 << 20;
    static final int ROUNDS = 16;

    static int run() {
        boolean[] composite = new boolean[LIMIT + 1];
        int checksum = 0;
        for (int round = 0; round < ROUNDS; round++) {
            for (int i = 0; i <= LIMIT; i++) {
                composite[i] = false;
            }
            int primes = 0;
            for (int i = 2; i <= LIMIT; i++) {
                if (!composite[i]) {
                    primes++;
                    for (int j = i + i; j <= LIMIT; j += i) {
                        composite[j] = true;
                    }
                }
            }
            checksum = checksum * 31 + primes;
        }
        return checksum;
    }
}
