package bench;

/**
 * Allocates complete binary trees and walks them: a stretch tree, a tree
 * that lives throughout, and many short-lived trees of growing depth.
 * Without a collector the short-lived trees stay on the heap, so the depth
 * is chosen to fit in the heap the runner gives.
 */
final class BinaryTrees {
    static final int MIN_DEPTH = 4;
    static final int MAX_DEPTH = 10;

    static final class Node {
        final Node left;
        final Node right;

        Node(Node left, Node right) {
            this.left = left;
            this.right = right;
        }

        int check() {
            return left == null ? 1 : 1 + left.check() + right.check();
        }
    }

    static Node tree(int depth) {
        return depth == 0 ? new Node(null, null) : new Node(tree(depth - 1), tree(depth - 1));
    }

    static int run() {
        int checksum = tree(MAX_DEPTH + 1).check();
        Node longLived = tree(MAX_DEPTH);
        for (int depth = MIN_DEPTH; depth <= MAX_DEPTH; depth += 2) {
            int iterations = 1 << (MAX_DEPTH - depth + MIN_DEPTH);
            int check = 0;
            for (int i = 0; i < iterations; i++) {
                check += tree(depth).check();
            }
            checksum = checksum * 31 + check;
        }
        return checksum * 31 + longLived.check();
    }
}
