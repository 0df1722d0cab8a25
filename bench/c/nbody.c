/* The Jovian planets and the sun, advanced in double arithmetic. The
 * checksum is the energy before and after, in units of 1e-9. */
#include "kernels.h"

/* Steps five gravitating bodies through time and compares their total energy at both ends.
   nbody_run fills the array with the sun in slot 0, cancels the total momentum, takes the energy,
   runs 10000 steps of 0.01 year and takes it again. Both advance and energy get their distances
   from newton_sqrt, so its rounding reaches the checksum. */
enum { STEPS = 10000, BODIES = 5 };

#define PI 3.141592653589793
/* With years, astronomical units and a solar mass of 4 * PI * PI, the gravitational constant is 1
   and drops out of the formulas. */
#define SOLAR_MASS (4 * PI * PI)
#define DAYS_PER_YEAR 365.24

struct body {
  double x, y, z, vx, vy, vz, mass;
};

/* Newton's method, the same steps as the Java kernel's Sqrt.of: starting at
 * or above the root, each step decreases until rounding stops it. */
static double newton_sqrt(double x) {
  if (x <= 0) return 0;
  double r = x > 1 ? x : 1;
  for (;;) {
    double next = 0.5 * (r + x / r);
    /* For x = 4, r goes 4, 2.5, 2.05 and on towards 2; a step that no longer shrinks r ends the
       loop. */
    if (next >= r) return r;
    r = next;
  }
}

static void init(struct body *b, double x, double y, double z, double vx, double vy, double vz,
                 double mass) {
  b->x = x;
  b->y = y;
  b->z = z;
  b->vx = vx * DAYS_PER_YEAR;
  b->vy = vy * DAYS_PER_YEAR;
  b->vz = vz * DAYS_PER_YEAR;
  b->mass = mass * SOLAR_MASS;
}

/* Gives the sun the opposite of the summed momentum, so the system does not drift. The division by
   SOLAR_MASS relies on slot 0 having mass 1 before scaling and starting at rest. */
static void offset_momentum(struct body *bodies) {
  double px = 0, py = 0, pz = 0;
  for (int i = 0; i < BODIES; i++) {
    px += bodies[i].vx * bodies[i].mass;
    py += bodies[i].vy * bodies[i].mass;
    pz += bodies[i].vz * bodies[i].mass;
  }
  bodies[0].vx = -px / SOLAR_MASS;
  bodies[0].vy = -py / SOLAR_MASS;
  bodies[0].vz = -pz / SOLAR_MASS;
}

static void advance(struct body *bodies, double dt) {
  for (int i = 0; i < BODIES; i++) {
    struct body *a = &bodies[i];
    for (int j = i + 1; j < BODIES; j++) {
      struct body *b = &bodies[j];
      double dx = a->x - b->x;
      double dy = a->y - b->y;
      double dz = a->z - b->z;
      double d2 = dx * dx + dy * dy + dz * dz;
      /* dt over the distance cubed: one power normalises dx, dy and dz, the other two are the
         inverse square law. */
      double mag = dt / (d2 * newton_sqrt(d2));
      a->vx -= dx * b->mass * mag;
      a->vy -= dy * b->mass * mag;
      a->vz -= dz * b->mass * mag;
      b->vx += dx * a->mass * mag;
      b->vy += dy * a->mass * mag;
      b->vz += dz * a->mass * mag;
    }
  }
  /* Positions move only after all pairs have changed the velocities, so each pair's force comes
     from the same instant. */
  for (int i = 0; i < BODIES; i++) {
    struct body *b = &bodies[i];
    b->x += dt * b->vx;
    b->y += dt * b->vy;
    b->z += dt * b->vz;
  }
}

static double energy(const struct body *bodies) {
  double e = 0;
  for (int i = 0; i < BODIES; i++) {
    const struct body *a = &bodies[i];
    e += 0.5 * a->mass * (a->vx * a->vx + a->vy * a->vy + a->vz * a->vz);
    /* Starting at i + 1 counts each pair's potential energy once. */
    for (int j = i + 1; j < BODIES; j++) {
      const struct body *b = &bodies[j];
      double dx = a->x - b->x;
      double dy = a->y - b->y;
      double dz = a->z - b->z;
      e -= a->mass * b->mass / newton_sqrt(dx * dx + dy * dy + dz * dz);
    }
  }
  return e;
}

uint32_t nbody_run(void) {
  struct body bodies[BODIES];
  init(&bodies[0], 0, 0, 0, 0, 0, 0, 1);
  init(&bodies[1], 4.84143144246472090e+00, -1.16032004402742839e+00, -1.03622044471123109e-01,
       1.66007664274403694e-03, 7.69901118419740425e-03, -6.90460016972063023e-05,
       9.54791938424326609e-04);
  init(&bodies[2], 8.34336671824457987e+00, 4.12479856412430479e+00, -4.03523417114321381e-01,
       -2.76742510726862411e-03, 4.99852801234917238e-03, 2.30417297573763929e-05,
       2.85885980666130812e-04);
  init(&bodies[3], 1.28943695621391310e+01, -1.51111514016986312e+01, -2.23307578892655734e-01,
       2.96460137564761618e-03, 2.37847173959480950e-03, -2.96589568540237556e-05,
       4.36624404335156298e-05);
  init(&bodies[4], 1.53796971148509165e+01, -2.59193146099879641e+01, 1.79258772950371181e-01,
       2.68067772490389322e-03, 1.62824170038242295e-03, -9.51592254519715870e-05,
       5.15138902046611451e-05);
  offset_momentum(bodies);
  /* The cast drops the fraction, and the scaled energy must fit in 32 bits, so its size must stay
     below about 2.147. */
  int32_t before = (int32_t)(energy(bodies) * 1e9);
  for (int i = 0; i < STEPS; i++) advance(bodies, 0.01);
  int32_t after = (int32_t)(energy(bodies) * 1e9);
  return (uint32_t)before * 31 + (uint32_t)after;
}
