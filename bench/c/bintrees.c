/* Allocates complete binary trees and walks them: a stretch tree, a tree
 * that lives throughout, and many short-lived trees of growing depth. Each
 * tree is freed once walked, as a collected heap would reclaim it. */
#include <stdlib.h>

#include "kernels.h"

enum { MIN_DEPTH = 4, MAX_DEPTH = 10 };

struct node {
  struct node *left;
  struct node *right;
};

static struct node *new_node(struct node *left, struct node *right) {
  struct node *n = malloc(sizeof *n);
  n->left = left;
  n->right = right;
  return n;
}

static struct node *tree(int depth) {
  if (depth == 0) return new_node(NULL, NULL);
  struct node *left = tree(depth - 1);
  return new_node(left, tree(depth - 1));
}

static int check(const struct node *n) { return n->left == NULL ? 1 : 1 + check(n->left) + check(n->right); }

static void release(struct node *n) {
  if (n->left != NULL) {
    release(n->left);
    release(n->right);
  }
  free(n);
}

/* The tree's check, then the tree freed. */
static uint32_t check_once(struct node *n) {
  uint32_t c = (uint32_t)check(n);
  release(n);
  return c;
}

uint32_t bintrees_run(void) {
  uint32_t checksum = check_once(tree(MAX_DEPTH + 1));
  struct node *long_lived = tree(MAX_DEPTH);
  for (int depth = MIN_DEPTH; depth <= MAX_DEPTH; depth += 2) {
    int iterations = 1 << (MAX_DEPTH - depth + MIN_DEPTH);
    uint32_t sum = 0;
    for (int i = 0; i < iterations; i++) sum += check_once(tree(depth));
    checksum = checksum * 31 + sum;
  }
  return checksum * 31 + check_once(long_lived);
}
