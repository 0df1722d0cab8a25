/*
 * A qemu TCG plugin that counts the guest instructions executed per
 * translation block and writes them when the guest exits, one line per
 * block start address: "<address in hex> <instructions> <executions>
 * <translations>" (a block translated more than once was flushed, or its
 * page written to: the emulator translates code again after a write to it).
 *
 *   qemu-arm -plugin libtbcount.so,out=<file>[,mark=<hex address>]... <program> ...
 *
 * Each mark names a guest address (a method's entry): whenever a block
 * starting there runs, the counts so far are written to <file>.<n> (the
 * n-th mark reached) and their total to stderr as "tbcount: mark <n>
 * <address> <instructions> <file>.<n>", which splits a run into phases
 * (profile.py --since subtracts one snapshot from a later one). Those
 * blocks get a call, the others only the inline add.
 *
 * Each translated block gets a counter bumped by an inline add (no call
 * per execution, so the guest runs at nearly its usual speed). A block
 * translated again (after a flush, or code rewritten in place) gets a new
 * counter; the lines are summed per address at exit. With several guest
 * threads the inline adds are not atomic, so a rare count may be lost:
 * fine for a profile.
 *
 * The few declarations of the plugin interface used here are written out
 * below rather than taken from qemu's header, which is not installed with
 * the emulator.
 */
#include <inttypes.h>
#include <pthread.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;
typedef struct {
    const char *target_name;
    struct {
        int min;
        int cur;
    } version;
    bool system_emulation;
    /* further fields are not read */
} qemu_info_t;

enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 = 0 };
enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS = 0 };

typedef void (*tb_trans_cb)(qemu_plugin_id_t id, struct qemu_plugin_tb *tb);
typedef void (*udata_cb)(qemu_plugin_id_t id, void *userdata);
typedef void (*vcpu_udata_cb)(unsigned int vcpu_index, void *userdata);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, tb_trans_cb cb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb *tb, enum qemu_plugin_op op,
                                              void *ptr, uint64_t imm);
void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb *tb, vcpu_udata_cb cb,
                                          enum qemu_plugin_cb_flags flags, void *userdata);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, udata_cb cb, void *userdata);
uint64_t qemu_plugin_tb_vaddr(const struct qemu_plugin_tb *tb);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb *tb);

EXPORT int qemu_plugin_version = 1;

struct block {
    uint64_t vaddr;
    uint64_t insns;
    uint64_t execs; /* bumped by the inline add */
};

/* Blocks live in chunks that never move, since the inline adds hold their addresses. */
#define CHUNK 65536
struct chunk {
    struct chunk *next;
    size_t used;
    struct block blocks[CHUNK];
};

static struct chunk *chunks;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static char *out_path;

#define MAX_MARKS 16
static uint64_t marks[MAX_MARKS];
static int mark_count;

static struct block *new_block(void)
{
    struct block *b = NULL;
    pthread_mutex_lock(&lock);
    if (chunks == NULL || chunks->used == CHUNK) {
        struct chunk *c = calloc(1, sizeof *c);
        if (c != NULL) {
            c->next = chunks;
            chunks = c;
        }
    }
    if (chunks != NULL && chunks->used < CHUNK) {
        b = &chunks->blocks[chunks->used++];
    }
    pthread_mutex_unlock(&lock);
    return b;
}

static void on_mark(unsigned int vcpu_index, void *userdata);

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb *tb)
{
    (void)id;
    struct block *b = new_block();
    if (b == NULL) {
        return; /* out of memory: this block goes uncounted */
    }
    b->vaddr = qemu_plugin_tb_vaddr(tb);
    b->insns = qemu_plugin_tb_n_insns(tb);
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &b->execs, 1);
    for (int i = 0; i < mark_count; i++) {
        if (marks[i] == b->vaddr) {
            qemu_plugin_register_vcpu_tb_exec_cb(tb, on_mark, QEMU_PLUGIN_CB_NO_REGS, &marks[i]);
        }
    }
}

static int by_address(const void *a, const void *b)
{
    const struct block *x = a, *y = b;
    if (x->vaddr != y->vaddr) {
        return x->vaddr < y->vaddr ? -1 : 1;
    }
    return 0;
}

/* Writes the counts so far to path (stderr when null); returns the instructions in all. */
static uint64_t write_counts(const char *path)
{
    size_t count = 0;
    for (struct chunk *c = chunks; c != NULL; c = c->next) {
        count += c->used;
    }
    struct block *all = malloc((count ? count : 1) * sizeof *all);
    FILE *out = path != NULL ? fopen(path, "w") : stderr;
    if (all == NULL || out == NULL) {
        fprintf(stderr, "tbcount: cannot write the counts%s%s\n", path ? " to " : "", path ? path : "");
        free(all);
        if (out != NULL && out != stderr) {
            fclose(out);
        }
        return 0;
    }
    size_t n = 0;
    for (struct chunk *c = chunks; c != NULL; c = c->next) {
        for (size_t i = 0; i < c->used; i++) {
            if (c->blocks[i].execs != 0) {
                all[n++] = c->blocks[i];
            }
        }
    }
    qsort(all, n, sizeof *all, by_address);
    /* One line per start address: a block translated twice may differ in length, so sum instructions. */
    uint64_t total = 0;
    for (size_t i = 0; i < n;) {
        uint64_t insns = 0, execs = 0;
        size_t j = i;
        for (; j < n && all[j].vaddr == all[i].vaddr; j++) {
            insns += all[j].insns * all[j].execs;
            execs += all[j].execs;
        }
        total += insns;
        fprintf(out, "%" PRIx64 " %" PRIu64 " %" PRIu64 " %zu\n", all[i].vaddr, insns, execs, j - i);
        i = j;
    }
    if (out != stderr) {
        fclose(out);
    }
    free(all);
    return total;
}

/* A mark reached: the counts so far go to <out>.<n>, the n-th mark reached, and their total to stderr. */
static void on_mark(unsigned int vcpu_index, void *userdata)
{
    (void)vcpu_index;
    static unsigned reached;
    char path[4096];
    pthread_mutex_lock(&lock);
    reached++;
    snprintf(path, sizeof path, "%s.%u", out_path != NULL ? out_path : "counts", reached);
    uint64_t total = write_counts(path);
    pthread_mutex_unlock(&lock);
    fprintf(stderr, "tbcount: mark %u %" PRIx64 " %" PRIu64 " %s\n", reached, *(uint64_t *)userdata, total, path);
}

static void on_exit_guest(qemu_plugin_id_t id, void *userdata)
{
    (void)id;
    (void)userdata;
    write_counts(out_path);
}

EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info, int argc, char **argv)
{
    (void)info;
    for (int i = 0; i < argc; i++) {
        if (strncmp(argv[i], "out=", 4) == 0 && argv[i][4] != '\0') {
            out_path = strdup(argv[i] + 4);
        } else if (strncmp(argv[i], "mark=", 5) == 0 && mark_count < MAX_MARKS) {
            char *end;
            marks[mark_count++] = strtoull(argv[i] + 5, &end, 16);
            if (end == argv[i] + 5 || *end != '\0') {
                fprintf(stderr, "tbcount: bad mark address %s\n", argv[i] + 5);
                return -1;
            }
        } else {
            fprintf(stderr, "tbcount: unknown argument %s (out=<file>, mark=<hex address>)\n", argv[i]);
            return -1;
        }
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_atexit_cb(id, on_exit_guest, NULL);
    return 0;
}
