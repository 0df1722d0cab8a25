// Tests of the Arithmetic.* helpers. Target only: runs under
// qemu-arm, with the vector files of tools/vectors (TORV_VECTOR_DIR) and the
// probes of trap_probe.S (the trap entry stand-in, zero-divisor call sites,
// the register-preservation probe).

#include "core/arith/arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

#include "tests/support/vector_file.h"

extern "C" {
// trap_probe.S: what RuntimeSupport.trapArithmetic saw.
extern volatile std::uint32_t trap_count;
extern volatile std::uint32_t trap_lr;
extern volatile std::uint32_t trap_fp;
extern volatile std::uint32_t trap_sp;
extern volatile std::uint32_t trap_frame_return;
extern volatile std::uint32_t trap_frame_descriptor;
extern volatile std::uint32_t trap_frame_caller_fp;
extern volatile std::uint32_t probe_site_fp;

// Zero-divisor call sites: 1 when the trap was reached, 0 when the helper
// returned; the *_call labels are the bl instructions.
std::int32_t probe_idiv_zero(std::int32_t dividend);
std::int32_t probe_irem_zero(std::int32_t dividend);
std::int32_t probe_ldiv_zero(std::int64_t dividend);
std::int32_t probe_lrem_zero(std::int64_t dividend);
extern const std::uint32_t probe_idiv_zero_call[];
extern const std::uint32_t probe_irem_zero_call[];
extern const std::uint32_t probe_ldiv_zero_call[];
extern const std::uint32_t probe_lrem_zero_call[];

// Mask of r4-r11 (bits 0-7) and sp (bit 8) that a call of helper changed.
std::uint32_t probe_preserved(std::uintptr_t helper, const std::uint32_t* args,
                              std::uint32_t* result);

// The division-by-constant helpers, through the AAPCS shims of trap_probe.S.
std::int64_t probe_ldiv_constant(std::int64_t x, std::uint64_t m, std::int32_t s);
std::int64_t probe_lrem_constant(std::int64_t x, std::uint64_t m, std::int32_t s, std::uint64_t a);

void RuntimeSupport_trapArithmetic() __asm__("RuntimeSupport.trapArithmetic");
}

namespace {

using torv::test::VectorFile;

// Every vector file holds at least Main.RANDOM_RECORDS random records.
constexpr std::uint32_t kMinRecords = 100'000;
// Mismatches reported in full per operation.
constexpr std::uint32_t kReported = 5;

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

std::string hex(std::uint64_t v, int words) {
  char text[24];
  if (words == 2) {
    std::snprintf(text, sizeof text, "0x%08lx_%08lx", static_cast<unsigned long>(v >> 32),
                  static_cast<unsigned long>(v & 0xFFFFFFFFu));
  } else {
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(v & 0xFFFFFFFFu));
  }
  return text;
}

// ----- Calling a helper on the words of a vector record

template <typename T>
constexpr std::uint32_t kWords = sizeof(T) / 4;

template <typename T>
T take(const std::uint32_t*& words) {
  std::uint64_t v = kWords<T> == 2 ? torv::test::pair(words) : words[0];
  words += kWords<T>;
  return static_cast<T>(v);
}

template <typename T>
void put(T value, std::uint32_t* words) {
  auto v = static_cast<std::uint64_t>(value);
  words[0] = static_cast<std::uint32_t>(v);
  if constexpr (kWords<T> == 2) {
    words[1] = static_cast<std::uint32_t>(v >> 32);
  }
}

template <auto F>
struct Adapter;

// Unpacks the record's argument words by F's parameter types, calls F and
// packs its result the same way.
template <typename R, typename... A, R (*F)(A...)>
struct Adapter<F> {
  static constexpr std::uint32_t kArgWords = (0u + ... + kWords<A>);
  static constexpr std::uint32_t kResultWords = kWords<R>;

  static void call(const std::uint32_t* args, std::uint32_t* result) {
    std::tuple<A...> operands{take<A>(args)...};  // braces: left to right
    put(std::apply(F, operands), result);
  }

  static std::string formatArgs(const std::uint32_t* args) {
    std::string text;
    auto next = [&](std::uint32_t words) {
      std::uint64_t v = words == 2 ? torv::test::pair(args) : args[0];
      args += words;
      text += (text.empty() ? "" : ", ") + hex(v, static_cast<int>(words));
    };
    (next(kWords<A>), ...);
    return text;
  }
};

struct Operation {
  const char* name;  // vector file, and the entry Arithmetic.<name>
  std::uintptr_t entry;
  std::uint32_t argWords;
  std::uint32_t resultWords;
  void (*call)(const std::uint32_t* args, std::uint32_t* result);
  std::string (*formatArgs)(const std::uint32_t* args);
};

void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

template <auto F>
Operation op(const char* name) {
  using A = Adapter<F>;
  return {name, address(reinterpret_cast<const void*>(F)), A::kArgWords, A::kResultWords,
          &A::call, &A::formatArgs};
}

const Operation kOperations[] = {
    op<Arithmetic_idiv>("idiv"),
    op<Arithmetic_irem>("irem"),
    op<Arithmetic_ladd>("ladd"),
    op<Arithmetic_lsub>("lsub"),
    op<Arithmetic_lmul>("lmul"),
    op<Arithmetic_ldiv>("ldiv"),
    op<Arithmetic_lrem>("lrem"),
    op<Arithmetic_ldivmod>("ldivmod"),
    op<Arithmetic_lneg>("lneg"),
    op<Arithmetic_land>("land"),
    op<Arithmetic_lor>("lor"),
    op<Arithmetic_lxor>("lxor"),
    op<Arithmetic_lshl>("lshl"),
    op<Arithmetic_lshr>("lshr"),
    op<Arithmetic_lushr>("lushr"),
    op<Arithmetic_lcmp>("lcmp"),
    op<Arithmetic_udiv32>("udiv32"),
    op<Arithmetic_udiv64by32>("udiv64by32"),
    op<Arithmetic_umul32>("umul32"),
    op<Arithmetic_mulHigh64>("mulHigh64"),
    op<Arithmetic_bitLength>("bitLength"),
    op<Arithmetic_divideMantissa>("divideMantissa"),
    op<Arithmetic_sqrtMantissa>("sqrtMantissa"),
};

std::uint64_t resultValue(const Operation& op, const std::uint32_t* words) {
  return op.resultWords == 2 ? torv::test::pair(words) : words[0];
}

std::string describe(const Operation& op, const std::uint32_t* args, const std::uint32_t* got,
                     const std::uint32_t* expected) {
  int words = static_cast<int>(op.resultWords);
  return std::string(op.name) + "(" + op.formatArgs(args) + ") = " +
         hex(resultValue(op, got), words) + ", expected " + hex(resultValue(op, expected), words);
}

class ArithmeticVectors : public ::testing::TestWithParam<Operation> {
 protected:
  void SetUp() override {
    std::string error;
    file_ = VectorFile::load(GetParam().name, &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(file_.argWords(), GetParam().argWords) << "record layout of " << GetParam().name;
    ASSERT_EQ(file_.resultWords(), GetParam().resultWords) << "record layout of " << GetParam().name;
    ASSERT_GE(file_.count(), kMinRecords);
  }

  VectorFile file_;
};

// Every record: the helper's result equals the JDK's.
TEST_P(ArithmeticVectors, MatchesJdk) {
  const Operation& op = GetParam();
  std::uint32_t mismatches = 0;
  for (std::uint32_t i = 0; i < file_.count(); i++) {
    std::uint32_t got[2] = {};
    op.call(file_.args(i), got);
    if (!std::equal(got, got + op.resultWords, file_.result(i))) {
      if (++mismatches <= kReported) {
        ADD_FAILURE() << "record " << i << ": "
                      << describe(op, file_.args(i), got, file_.result(i));
      }
    }
  }
  EXPECT_EQ(mismatches, 0u) << mismatches << " of " << file_.count() << " records differ";
}

// A spread of records called with r4-r11 holding known values: all of them,
// and sp, come back unchanged, and the result is still right.
TEST_P(ArithmeticVectors, PreservesCalleeSavedRegisters) {
  const Operation& op = GetParam();
  const std::uint32_t step = file_.count() / 256;
  std::uint32_t failures = 0;
  for (std::uint32_t i = 0; i < file_.count(); i += i < 16 ? 1 : step) {
    std::uint32_t args[5] = {};  // r0-r3, then the stack argument word
    std::copy(file_.args(i), file_.args(i) + op.argWords, args);
    std::uint32_t got[2] = {};
    std::uint32_t changed = probe_preserved(op.entry, args, got);
    bool right = std::equal(got, got + op.resultWords, file_.result(i));
    if ((changed != 0 || !right) && ++failures <= kReported) {
      ADD_FAILURE() << "record " << i << ": changed mask 0x" << std::hex << changed
                    << " (bit n: r(4+n), bit 8: sp); "
                    << describe(op, file_.args(i), got, file_.result(i));
    }
  }
  EXPECT_EQ(failures, 0u);
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, ArithmeticVectors, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& param) {
                           return std::string(param.param.name);
                         });

// ----- Documented edge cases (and of the kernels' callers)

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kLongMin = std::numeric_limits<std::int64_t>::min();

TEST(ArithmeticEdgeCases, IntDivisionTruncatesTowardZero) {
  EXPECT_EQ(Arithmetic_idiv(-7, 2), -3);
  EXPECT_EQ(Arithmetic_irem(-7, 2), -1);
  EXPECT_EQ(Arithmetic_irem(7, -2), 1);
  EXPECT_EQ(Arithmetic_idiv(7, -2), -3);
  EXPECT_EQ(Arithmetic_idiv(kIntMin, -1), kIntMin);
  EXPECT_EQ(Arithmetic_irem(kIntMin, -1), 0);
  EXPECT_EQ(Arithmetic_idiv(kIntMin, 1), kIntMin);
  EXPECT_EQ(Arithmetic_idiv(1, kIntMin), 0);
}

TEST(ArithmeticEdgeCases, LongDivisionOfMinByMinusOne) {
  EXPECT_EQ(Arithmetic_lrem(kLongMin, -1), 0);
  EXPECT_EQ(Arithmetic_ldiv(kLongMin, -1), kLongMin);
  EXPECT_EQ(Arithmetic_ldiv(-7, 2), -3);
  EXPECT_EQ(Arithmetic_lrem(-7, 2), -1);
  EXPECT_EQ(Arithmetic_lrem(7, -2), 1);
}

TEST(ArithmeticEdgeCases, LdivmodFlagSelectsTheAnswer) {
  const std::uint64_t a = 0xFFFFFFFFFFFFFFFFu;
  const std::uint64_t b = 0x100000000u;
  EXPECT_EQ(Arithmetic_ldivmod(a, b, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Arithmetic_ldivmod(a, b, 1), 0xFFFFFFFFu);
  EXPECT_EQ(Arithmetic_ldivmod(5, 7, 0), 0u);
  EXPECT_EQ(Arithmetic_ldivmod(5, 7, 1), 5u);
}

// A divisor of one word takes word steps: a one-word dividend, a high word
// below the divisor (one 64-by-32 step) and one at or above it (a quotient
// digit first), each for both answers, against the compiler's own division.
TEST(ArithmeticEdgeCases, LdivmodByOneWordDivisors) {
  const std::uint64_t dividends[] = {
      0, 1, 9, 10, 0xFFFFFFFFu, 0x100000000u, 0x123456789ABCDEFu, 0xFFFFFFFFFFFFFFFFu,
      0x8000000000000000u, 9999999999999999u, 0x00000007FFFFFFFFu, 0x7FFFFFFF00000000u,
  };
  const std::uint64_t divisors[] = {1, 3, 10, 629, 1000000000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
  for (std::uint64_t a : dividends) {
    for (std::uint64_t b : divisors) {
      EXPECT_EQ(Arithmetic_ldivmod(a, b, 0), a / b) << a << " / " << b;
      EXPECT_EQ(Arithmetic_ldivmod(a, b, 1), a % b) << a << " % " << b;
    }
  }
}

// A xorshift step: the next of a fixed sequence of pseudo-random words.
void next_random(std::uint64_t& seed) {
  seed ^= seed << 13;
  seed ^= seed >> 7;
  seed ^= seed << 17;
}

// Division by a constant: each divisor's multiplier and shift as the
// compiler computes them, in both signs, over edge, near-multiple and
// pseudo-random dividends, against the C compiler's division.
TEST(ArithmeticEdgeCases, LongDivisionByConstantMultipliers) {
  struct Magic {
    std::uint64_t divisor, multiplier;
    std::int32_t shift;
  };
  const Magic magics[] = {
      {0x3ULL, 0xAAAAAAAAAAAAAAABULL, 1},
      {0x7ULL, 0x4924924924924925ULL, 1},
      {0x9ULL, 0xE38E38E38E38E38FULL, 3},
      {0xAULL, 0xCCCCCCCCCCCCCCCDULL, 3},
      {0x275ULL, 0xD061ADC9766F8447ULL, 9},
      {0x3E8ULL, 0x20C49BA5E353F7CFULL, 7},
      {0x3B9ACA07ULL, 0x89705F3112A28FE5ULL, 29},
      {0xFFFFFFFFULL, 0x8000000080000001ULL, 31},
      {0x100000001ULL, 0xFFFFFFFF00000001ULL, 32},
      {0x2386F26FC10000ULL, 0x39A5652FB1137857ULL, 51},
      {0x38D7EA4C68000ULL, 0x480EBE7B9D58566DULL, 48},
      {0x7FFFFFFFFFFFFFFFULL, 0x4000000000000001ULL, 61},
      {0x5555555555555555ULL, 0xC000000000000001ULL, 62},
      {0x4000000000000001ULL, 0xFFFFFFFFFFFFFFFDULL, 62},
  };
  std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
  for (const Magic& magic : magics) {
    const std::int64_t a = static_cast<std::int64_t>(magic.divisor);
    std::int64_t dividends[40] = {0, 1, -1, kLongMin, kLongMin + 1, std::numeric_limits<std::int64_t>::max(),
                                  a, -a, a - 1, 1 - a, a + 1, -a - 1};
    std::size_t n = 12;
    const std::int64_t top = std::numeric_limits<std::int64_t>::max() / a * a;
    for (std::int64_t near = -1; near <= 1; near++) {
      dividends[n++] = top + near;
      dividends[n++] = -top - near;
    }
    while (n < 40) {
      next_random(seed);
      dividends[n++] = static_cast<std::int64_t>(seed >> (seed & 63));
    }
    for (std::int64_t x : dividends) {
      for (std::int64_t k : {a, -a}) {
        const std::int32_t s = k < 0 ? ~magic.shift : magic.shift;
        EXPECT_EQ(probe_ldiv_constant(x, magic.multiplier, s), x / k) << x << " / " << k;
        EXPECT_EQ(probe_lrem_constant(x, magic.multiplier, magic.shift, magic.divisor), x % k) << x << " % " << k;
      }
    }
  }
}

// The reciprocal step of udiv64by32 over every divisor length and the
// high words nearest the divisor, where its correction steps run most.
TEST(ArithmeticEdgeCases, Udiv64by32OverEveryDivisorLength) {
  std::uint64_t seed = 0x2545F4914F6CDD1DULL;
  std::uint32_t failures = 0;
  for (int i = 0; i < 200000; i++) {
    next_random(seed);
    std::uint32_t d = static_cast<std::uint32_t>(seed) >> (i % 32);
    if (d == 0) {
      continue;
    }
    const std::uint32_t high = (i & 2) != 0 ? d - 1 - static_cast<std::uint32_t>(seed >> 40) % std::min(d, 4u)
                                            : static_cast<std::uint32_t>(seed >> 32) % d;
    const std::uint32_t low = (i & 4) != 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(seed >> 16);
    const std::uint64_t a = std::uint64_t{high} << 32 | low;
    const std::uint64_t got = Arithmetic_udiv64by32(a, d);
    if ((got & 0xFFFFFFFFu) != a / d || got >> 32 != a % d) {
      if (++failures <= 5) {
        ADD_FAILURE() << a << " / " << d << ": quotient " << (got & 0xFFFFFFFFu) << ", remainder " << (got >> 32);
      }
    }
  }
  EXPECT_EQ(failures, 0u);
}

// Two-word divisors against dividends 0 to 32 bits longer (both the bit
// loop and the one-word step), at and around multiples of the divisor.
TEST(ArithmeticEdgeCases, LdivmodByTwoWordDivisors) {
  std::uint64_t seed = 0x853C49E6748FEA9BULL;
  std::uint32_t failures = 0;
  for (int i = 0; i < 100000; i++) {
    next_random(seed);
    const int bits = 33 + i % 31;  // divisor length 33..63
    const std::uint64_t b = (seed >> (64 - bits)) | (std::uint64_t{1} << (bits - 1));
    const std::uint64_t q = (seed * 0x9E3779B97F4A7C15ULL) >> (32 + i % 33);
    const std::uint64_t room = ~std::uint64_t{0} / b;
    const std::uint64_t base = std::min(q, room) * b;
    const std::uint64_t offsets[] = {0, 1, b - 1, ~std::uint64_t{0}};
    for (std::uint64_t off : offsets) {
      const std::uint64_t a = off == ~std::uint64_t{0} ? base - 1 : base + off;
      if ((off != 0 && off != ~std::uint64_t{0} && a < base) || (off == ~std::uint64_t{0} && base == 0)) {
        continue;
      }
      if (Arithmetic_ldivmod(a, b, 0) != a / b || Arithmetic_ldivmod(a, b, 1) != a % b) {
        if (++failures <= 5) {
          ADD_FAILURE() << a << " / " << b;
        }
      }
    }
  }
  EXPECT_EQ(failures, 0u);
}

TEST(ArithmeticEdgeCases, LongShiftCountIsTakenModulo64) {
  const std::int64_t x = 0x0123456789ABCDEF;
  EXPECT_EQ(Arithmetic_lshl(x, 64), x);
  EXPECT_EQ(Arithmetic_lshr(x, 64), x);
  EXPECT_EQ(Arithmetic_lushr(x, 64), x);
  EXPECT_EQ(Arithmetic_lshl(x, 65), Arithmetic_lshl(x, 1));
  EXPECT_EQ(Arithmetic_lshl(x, 1), 0x02468ACF13579BDE);
  EXPECT_EQ(Arithmetic_lshr(-1, 63), -1);
  EXPECT_EQ(Arithmetic_lushr(-1, 63), 1);
  EXPECT_EQ(Arithmetic_lshl(x, 0), x);
  EXPECT_EQ(Arithmetic_lshl(x, 32), static_cast<std::int64_t>(0x89ABCDEF00000000u));
  EXPECT_EQ(Arithmetic_lshr(kLongMin, 32), static_cast<std::int64_t>(0xFFFFFFFF80000000u));
  EXPECT_EQ(Arithmetic_lushr(kLongMin, 32), std::int64_t{0x80000000});
  EXPECT_EQ(Arithmetic_lushr(x, -1), 0);  // -1 is 63
}

TEST(ArithmeticEdgeCases, LcmpComparesLowWordsUnsigned) {
  EXPECT_EQ(Arithmetic_lcmp(0x80000000, 0x7FFFFFFF), 1);
  EXPECT_EQ(Arithmetic_lcmp(0x7FFFFFFF, 0x80000000), -1);
  EXPECT_EQ(Arithmetic_lcmp(-1, 0), -1);  // high words signed
  EXPECT_EQ(Arithmetic_lcmp(kLongMin, kLongMin), 0);
}

TEST(ArithmeticEdgeCases, UnsignedKernels) {
  EXPECT_EQ(Arithmetic_udiv32(0xFFFFFFFFu, 10), 429496729u);
  // 0xFFFFFFFE_FFFFFFFF = 0xFFFFFFFF * 0xFFFFFFFF + 0xFFFFFFFE: remainder high.
  EXPECT_EQ(Arithmetic_udiv64by32(0xFFFFFFFEFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFEFFFFFFFFu);
  EXPECT_EQ(Arithmetic_udiv64by32(100, 7), (std::uint64_t{2} << 32) | 14);
  EXPECT_EQ(Arithmetic_umul32(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFE00000001u);
  EXPECT_EQ(Arithmetic_bitLength(0), 0);
  EXPECT_EQ(Arithmetic_bitLength(1), 1);
  EXPECT_EQ(Arithmetic_bitLength(0x80000000u), 32);
}

TEST(ArithmeticEdgeCases, MulHigh64LeavesOutTheLowProducts) {
  // The true high half of (2^64 - 1)^2 is 2^64 - 2; without the carries of
  // the low product and the low cross words it is one less.
  EXPECT_EQ(Arithmetic_mulHigh64(~std::uint64_t{0}, ~std::uint64_t{0}), 0xFFFFFFFFFFFFFFFDu);
  EXPECT_EQ(Arithmetic_mulHigh64(std::uint64_t{1} << 63, std::uint64_t{1} << 63),
            std::uint64_t{1} << 62);
}

TEST(ArithmeticEdgeCases, DivideMantissaKeepsTheScale) {
  const std::uint64_t one = std::uint64_t{1} << 62;  // 1.0, hidden bit at 62
  EXPECT_EQ(Arithmetic_divideMantissa(one, one), one);  // exact: no sticky bit
  EXPECT_EQ(Arithmetic_divideMantissa(one / 2, one), one / 2);
  // 2/3 is inexact: 58 bits of 0.1010..., then the sticky bit.
  std::uint64_t third = Arithmetic_divideMantissa(one, 3 * one / 2);
  EXPECT_EQ(third & 1, 1u);
  EXPECT_EQ(third >> 5, (std::uint64_t{1} << 57) * 2 / 3);
}

TEST(ArithmeticEdgeCases, SqrtMantissaOfOneIsExact) {
  // Math.sqrt(1.0) passes m = 2^53 and rounds with (r + 2) >> 2.
  const std::uint64_t r = Arithmetic_sqrtMantissa(std::uint64_t{1} << 53);
  EXPECT_EQ(r, std::uint64_t{1} << 54);
  EXPECT_EQ((r + 2) >> 2, std::uint64_t{1} << 52);
  // sqrt(2): m = 2^54 gives 2^53 * sqrt(2), truncated, doubled.
  EXPECT_EQ(Arithmetic_sqrtMantissa(std::uint64_t{1} << 54), 0x5A827999FCEF32u);
}

// ----- Division by zero

// What the trap stand-in recorded, read once after a probe.
struct TrapSeen {
  std::uint32_t count, lr, fp, sp, frameReturn, frameDescriptor, frameCallerFp, siteFp;
};

TrapSeen trapSeen() {
  return {trap_count,        trap_lr,
          trap_fp,           trap_sp,
          trap_frame_return, trap_frame_descriptor,
          trap_frame_caller_fp, probe_site_fp};
}

// idiv and irem have no frame: the trap sees the caller's call site and fp.
void expectTrapAtCallSite(std::int32_t (*probe)(std::int32_t), const std::uint32_t* call) {
  const std::uint32_t before = trap_count;
  ASSERT_EQ(probe(7), 1) << "the helper returned instead of trapping";
  const TrapSeen seen = trapSeen();
  EXPECT_EQ(seen.count, before + 1);
  EXPECT_EQ(seen.lr - 4, address(call)) << "lr - 4 must be the caller's bl";
  EXPECT_EQ(seen.fp, seen.siteFp) << "fp must be the caller's frame";
  EXPECT_EQ(seen.sp, seen.siteFp - 36) << "the helper pushed something";
}

TEST(ArithmeticTrap, IdivByZeroTrapsAtTheCallSite) {
  expectTrapAtCallSite(probe_idiv_zero, probe_idiv_zero_call);
}

TEST(ArithmeticTrap, IremByZeroTrapsAtTheCallSite) {
  expectTrapAtCallSite(probe_irem_zero, probe_irem_zero_call);
}

// True when the instruction at pc is a (conditional) bl to target.
bool isBranchAndLinkTo(std::uintptr_t pc, std::uintptr_t target) {
  const std::uint32_t insn = *reinterpret_cast<const volatile std::uint32_t*>(pc);
  if ((insn >> 28) == 0xF || (insn & 0x0F000000u) != 0x0B000000u) {
    return false;
  }
  const std::int32_t offset = static_cast<std::int32_t>(insn << 8) >> 6;  // imm24 * 4
  return pc + 8 + static_cast<std::uintptr_t>(offset) == target;
}

// ldiv and lrem trap from a compiled frame of their own: the
// trace shows the helper, then the caller's call site.
void expectTrapInHelperFrame(std::int32_t (*probe)(std::int64_t), const std::uint32_t* call,
                             std::uintptr_t helper) {
  const std::uint32_t before = trap_count;
  ASSERT_EQ(probe(0x123456789), 1) << "the helper returned instead of trapping";
  const TrapSeen seen = trapSeen();
  EXPECT_EQ(seen.count, before + 1);

  const std::uintptr_t site = seen.lr - 4;
  EXPECT_TRUE(isBranchAndLinkTo(site, address(reinterpret_cast<const void*>(
                                          &RuntimeSupport_trapArithmetic))))
      << "lr - 4 is no bl to the trap";
  EXPECT_GT(site, helper) << "lr - 4 must lie inside the helper";
  EXPECT_LT(site, helper + 64) << "lr - 4 must lie inside the helper";

  // The helper's frame: fp = the caller's sp at the call, then fp - 4, - 8, - 12.
  EXPECT_EQ(seen.fp, seen.siteFp - 36);
  EXPECT_EQ(seen.frameReturn - 4, address(call)) << "[fp - 4] - 4 must be the caller's bl";
  EXPECT_EQ(seen.frameCallerFp, seen.siteFp) << "[fp - 12] must be the caller's fp";
  EXPECT_EQ(seen.frameDescriptor & 1, 0u) << "FrameDescriptor claims a handler table";

  // The unwinder's rule: a frame saving k < 6 registers has sp = fp - 12 - 4k
  // at its calls.
  const std::uint32_t below = seen.fp - 12 - seen.sp;
  EXPECT_EQ(below % 4, 0u);
  EXPECT_LT(below, 24u) << "frame deeper than its saved registers";
}

TEST(ArithmeticTrap, LdivByZeroTrapsInsideItsOwnFrame) {
  expectTrapInHelperFrame(probe_ldiv_zero, probe_ldiv_zero_call,
                          address(reinterpret_cast<const void*>(&Arithmetic_ldiv)));
}

TEST(ArithmeticTrap, LremByZeroTrapsInsideItsOwnFrame) {
  expectTrapInHelperFrame(probe_lrem_zero, probe_lrem_zero_call,
                          address(reinterpret_cast<const void*>(&Arithmetic_lrem)));
}

}  // namespace
