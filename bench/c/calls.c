/* Calls through per-class tables of function pointers, standing for the
 * Java kernel's virtual step and interface mix, over objects of three
 * classes so that no call site sees a single target. */
#include "kernels.h"

enum { ITERATIONS = 4000000 };

struct step;

struct step_class {
  uint32_t (*step)(const struct step *self, uint32_t x);
};

struct mixer_class {
  uint32_t (*mix)(const struct step *self, uint32_t x);
};

struct step {
  const struct step_class *cls;
  const struct mixer_class *mixer;
  uint32_t k;
};

static uint32_t add_step(const struct step *s, uint32_t x) { return x + s->k; }
static uint32_t add_mix(const struct step *s, uint32_t x) { return x ^ s->k; }
static uint32_t mul_step(const struct step *s, uint32_t x) { return x * s->k; }
static uint32_t mul_mix(const struct step *s, uint32_t x) { (void)s; return x + (x >> 7); }
static uint32_t rot_step(const struct step *s, uint32_t x) { return (x << s->k) | (x >> (32 - s->k)); }
static uint32_t rot_mix(const struct step *s, uint32_t x) { return x - s->k; }

static const struct step_class add_class = {add_step}, mul_class = {mul_step}, rot_class = {rot_step};
static const struct mixer_class add_mixer = {add_mix}, mul_mixer = {mul_mix}, rot_mixer = {rot_mix};

uint32_t calls_run(void) {
  struct step add7 = {&add_class, &add_mixer, 7}, mul31 = {&mul_class, &mul_mixer, 31},
              rot5 = {&rot_class, &rot_mixer, 5}, add1 = {&add_class, &add_mixer, 1};
  const struct step *steps[4] = {&add7, &mul31, &rot5, &add1};
  const struct step *mixers[4] = {&rot5, &add7, &add1, &mul31};
  uint32_t x = 1;
  for (int i = 0; i < ITERATIONS; i++) {
    x = steps[i & 3]->cls->step(steps[i & 3], x);
    x = mixers[i & 3]->mixer->mix(mixers[i & 3], x);
  }
  return x;
}
