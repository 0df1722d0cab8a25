package bench;

/**
 * Builds texts from words, numbers and characters in a StringBuffer, turns
 * each into a String and hashes it: once with String.hashCode, then in
 * several passes through charAt, which no cached hash can shortcut. Without
 * a collector every text stays on the heap, which bounds the rounds.
 */
final class Strings {
    static final int ROUNDS = 16;
    static final int RECORDS = 2000;
    static final int SCANS = 16;
    static final String[] WORDS = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};

    static int run() {
        int checksum = 0;
        for (int round = 0; round < ROUNDS; round++) {
            StringBuffer text = new StringBuffer();
            for (int i = 0; i < RECORDS; i++) {
                text.append(WORDS[(i + round) & 7]);
                text.append('=');
                text.append(i * round - 1000);
                text.append(';');
            }
            String s = text.toString();
            checksum = checksum * 31 + s.hashCode();
            checksum += s.length();
            int length = s.length();
            for (int scan = 0; scan < SCANS; scan++) {
                int h = scan;
                for (int i = 0; i < length; i++) {
                    h = 31 * h + s.charAt(i);
                }
                checksum ^= h;
            }
        }
        return checksum;
    }
}
