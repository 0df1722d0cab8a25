// Tests of the SoftFloat helpers. Run on the target (under
// qemu-arm), against the vector files of tools/vectors (FloatVectors.java).
//
// Every record's result must equal the JDK's bit for bit, except where the
// JDK's result is a NaN: which NaN comes out is the host's choice there, so
// the result is checked against the NaN rules of the soft-float routines instead,
// computed below from the operands. Then the documented edge cases, by name.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include "core/arith/softfloat.h"
#include "tests/support/vector_file.h"

// The generic double routines (softfloat_reference.c), the reference for
// the double routines.
extern "C" std::uint64_t softfloat_reference_dadd(std::uint64_t x, std::uint64_t y);
extern "C" std::uint64_t softfloat_reference_dsub(std::uint64_t x, std::uint64_t y);
extern "C" std::uint64_t softfloat_reference_dmul(std::uint64_t x, std::uint64_t y);
extern "C" std::uint64_t softfloat_reference_ddiv(std::uint64_t x, std::uint64_t y);

namespace {

using torv::test::VectorFile;

constexpr std::uint64_t kDoubleSign = 0x8000000000000000;
constexpr std::uint64_t kDoubleInfinity = 0x7FF0000000000000;
constexpr std::uint64_t kDoubleNaN = 0x7FF8000000000000;
constexpr std::uint32_t kFloatSign = 0x80000000;
constexpr std::uint32_t kFloatInfinity = 0x7F800000;
constexpr std::uint32_t kFloatNaN = 0x7FC00000;

// The bits of literals; std::bit_cast folds at compile time, so the test
// itself does no floating-point arithmetic.
constexpr std::uint64_t D(double v) { return std::bit_cast<std::uint64_t>(v); }
constexpr std::uint32_t F(float v) { return std::bit_cast<std::uint32_t>(v); }

// ---- Value types, from the C types of the entry points ------------------------

// A double's bits travel as uint64_t, a float's as uint32_t, a Java int as
// int32_t and a long as int64_t (softfloat.h).
enum class Type { kDouble, kFloat, kInt, kLong };

template <typename T>
constexpr Type typeOf() {
  if constexpr (std::is_same_v<T, std::uint64_t>) {
    return Type::kDouble;
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    return Type::kFloat;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return Type::kInt;
  } else {
    static_assert(std::is_same_v<T, std::int64_t>, "not a type of softfloat.h");
    return Type::kLong;
  }
}

constexpr std::uint32_t words(Type t) { return t == Type::kDouble || t == Type::kLong ? 2 : 1; }

bool isNaN(Type t, std::uint64_t v) {
  switch (t) {
    case Type::kDouble: return (v & ~kDoubleSign) > kDoubleInfinity;
    case Type::kFloat: return (v & ~std::uint64_t{kFloatSign}) > kFloatInfinity;
    default: return false;
  }
}

std::string hex(Type t, std::uint64_t v) {
  char text[24];
  if (words(t) == 2) {
    std::snprintf(text, sizeof text, "0x%016" PRIx64, v);
  } else {
    std::snprintf(text, sizeof text, "0x%08" PRIx32, static_cast<std::uint32_t>(v));
  }
  return text;
}

// ---- NaN rules, from the operands ----------------------

bool isDoubleNaN(std::uint64_t x) { return isNaN(Type::kDouble, x); }
bool isFloatNaN(std::uint64_t x) { return isNaN(Type::kFloat, x); }
bool isDoubleFinite(std::uint64_t x) { return (x & ~kDoubleSign) < kDoubleInfinity; }

// Addition: a NaN operand comes back unchanged when the other one is finite;
// with both infinite or NaN, the canonical NaN.
std::uint64_t doubleAddNaN(std::uint64_t x, std::uint64_t y) {
  if (isDoubleNaN(x) && isDoubleFinite(y)) return x;
  if (isDoubleFinite(x) && isDoubleNaN(y)) return y;
  return kDoubleNaN;
}

// Float addition: the first NaN operand, whatever the other one is; opposite
// infinities give the canonical NaN.
std::uint64_t floatAddNaN(std::uint64_t x, std::uint64_t y) {
  if (isFloatNaN(x)) return x;
  if (isFloatNaN(y)) return y;
  return kFloatNaN;
}

// Subtraction is addition of -y, where a NaN y keeps its sign.
std::uint64_t minusUnlessNaN(Type t, std::uint64_t y) {
  if (isNaN(t, y)) return y;
  return y ^ (t == Type::kDouble ? kDoubleSign : kFloatSign);
}

using NaNRule = std::uint64_t (*)(const std::uint64_t* operands);

const NaNRule kDaddNaN = [](const std::uint64_t* a) { return doubleAddNaN(a[0], a[1]); };
const NaNRule kDsubNaN = [](const std::uint64_t* a) {
  return doubleAddNaN(a[0], minusUnlessNaN(Type::kDouble, a[1]));
};
const NaNRule kFaddNaN = [](const std::uint64_t* a) { return floatAddNaN(a[0], a[1]); };
const NaNRule kFsubNaN = [](const std::uint64_t* a) {
  return floatAddNaN(a[0], minusUnlessNaN(Type::kFloat, a[1]));
};
// Multiplication, division, remainder and invalid operations.
const NaNRule kDoubleCanonical = [](const std::uint64_t*) { return kDoubleNaN; };
const NaNRule kFloatCanonical = [](const std::uint64_t*) { return std::uint64_t{kFloatNaN}; };
// Negation flips the sign bit only.
const NaNRule kDnegNaN = [](const std::uint64_t* a) { return a[0] ^ kDoubleSign; };
const NaNRule kFnegNaN = [](const std::uint64_t* a) { return a[0] ^ kFloatSign; };
// Between the widths: the canonical NaN with the NaN's sign bit.
const NaNRule kF2dNaN = [](const std::uint64_t* a) {
  return kDoubleNaN | ((a[0] & kFloatSign) != 0 ? kDoubleSign : 0);
};
const NaNRule kD2fNaN = [](const std::uint64_t* a) {
  return std::uint64_t{kFloatNaN | ((a[0] & kDoubleSign) != 0 ? kFloatSign : 0u)};
};

// ---- Operation descriptors --------------------------------------------------------

// Calls an entry point with operands held as uint64_t; returns the result's
// bits (an int result as its 32-bit pattern).
template <auto F>
struct Invoke;

template <typename R, typename... P, R (*F)(P...)>
struct Invoke<F> {
  static std::uint64_t call(const std::uint64_t* a) { return call(a, std::index_sequence_for<P...>{}); }

  template <std::size_t... I>
  static std::uint64_t call(const std::uint64_t* a, std::index_sequence<I...>) {
    return static_cast<std::make_unsigned_t<R>>(F(static_cast<P>(a[I])...));
  }
};

struct Operation {
  const char* name;  // also the vector file's name
  Type operand;      // type of every operand
  std::uint32_t arity;
  Type result;
  std::uint64_t (*call)(const std::uint64_t* operands);
  NaNRule nanRule;  // the NaN the rules require; null where no NaN can result
};

template <typename R, typename P0, typename... P>
constexpr Operation describe(const char* name, R (*)(P0, P...), std::uint64_t (*call)(const std::uint64_t*),
                             NaNRule nanRule) {
  return {name, typeOf<P0>(), 1 + sizeof...(P), typeOf<R>(), call, nanRule};
}

#define TORV_SOFTFLOAT_OP(op, nanRule) describe(#op, SoftFloat_##op, Invoke<SoftFloat_##op>::call, nanRule)

const Operation kOperations[] = {
    TORV_SOFTFLOAT_OP(dadd, kDaddNaN),         TORV_SOFTFLOAT_OP(dsub, kDsubNaN),
    TORV_SOFTFLOAT_OP(dmul, kDoubleCanonical), TORV_SOFTFLOAT_OP(ddiv, kDoubleCanonical),
    TORV_SOFTFLOAT_OP(drem, kDoubleCanonical), TORV_SOFTFLOAT_OP(fadd, kFaddNaN),
    TORV_SOFTFLOAT_OP(fsub, kFsubNaN),         TORV_SOFTFLOAT_OP(fmul, kFloatCanonical),
    TORV_SOFTFLOAT_OP(fdiv, kFloatCanonical),  TORV_SOFTFLOAT_OP(frem, kFloatCanonical),
    TORV_SOFTFLOAT_OP(dneg, kDnegNaN),         TORV_SOFTFLOAT_OP(fneg, kFnegNaN),
    TORV_SOFTFLOAT_OP(i2d, nullptr),           TORV_SOFTFLOAT_OP(l2d, nullptr),
    TORV_SOFTFLOAT_OP(f2d, kF2dNaN),           TORV_SOFTFLOAT_OP(i2f, nullptr),
    TORV_SOFTFLOAT_OP(l2f, nullptr),           TORV_SOFTFLOAT_OP(d2f, kD2fNaN),
    TORV_SOFTFLOAT_OP(d2i, nullptr),           TORV_SOFTFLOAT_OP(f2i, nullptr),
    TORV_SOFTFLOAT_OP(d2l, nullptr),           TORV_SOFTFLOAT_OP(f2l, nullptr),
    TORV_SOFTFLOAT_OP(dcmpl, nullptr),         TORV_SOFTFLOAT_OP(dcmpg, nullptr),
    TORV_SOFTFLOAT_OP(fcmpl, nullptr),         TORV_SOFTFLOAT_OP(fcmpg, nullptr),
};

#undef TORV_SOFTFLOAT_OP

// Names the helper in gtest's messages instead of dumping the descriptor's bytes.
void PrintTo(const Operation& op, std::ostream* out) { *out << op.name; }

std::uint64_t readValue(Type t, const std::uint32_t* w) {
  return words(t) == 2 ? torv::test::pair(w) : w[0];
}

// ---- Every record of every vector file ----------------------------------------

class SoftFloatVectors : public testing::TestWithParam<Operation> {};

TEST_P(SoftFloatVectors, MatchesJdkAndNaNRules) {
  const Operation& op = GetParam();
  std::string error;
  VectorFile file = VectorFile::load(op.name, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_EQ(file.argWords(), op.arity * words(op.operand)) << op.name << ".vec does not fit the helper";
  ASSERT_EQ(file.resultWords(), words(op.result)) << op.name << ".vec does not fit the helper";
  ASSERT_GT(file.count(), 0u);

  constexpr std::uint32_t kReported = 5;
  std::uint32_t mismatches = 0, nanRecords = 0;
  for (std::uint32_t i = 0; i < file.count(); i++) {
    std::uint64_t operands[2] = {};
    for (std::uint32_t k = 0; k < op.arity; k++) {
      operands[k] = readValue(op.operand, file.args(i) + k * words(op.operand));
    }
    std::uint64_t expected = readValue(op.result, file.result(i));
    bool byRule = isNaN(op.result, expected);
    if (byRule) {
      ASSERT_NE(op.nanRule, nullptr) << op.name << ": the JDK gave a NaN where none can result";
      expected = op.nanRule(operands);
      nanRecords++;
    }
    std::uint64_t actual = op.call(operands);
    if (actual == expected) continue;
    if (++mismatches > kReported) continue;
    std::string call = std::string(op.name) + "(" + hex(op.operand, operands[0]);
    if (op.arity == 2) call += ", " + hex(op.operand, operands[1]);
    ADD_FAILURE() << "record " << i << ": " << call << ") = " << hex(op.result, actual) << ", expected "
                  << hex(op.result, expected) << (byRule ? " (NaN rule)" : " (JDK)");
  }
  EXPECT_EQ(mismatches, 0u) << op.name << ": " << mismatches << " of " << file.count()
                            << " records differ (" << nanRecords << " checked by the NaN rules)";
}

std::string operationName(const testing::TestParamInfo<Operation>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(AllHelpers, SoftFloatVectors, testing::ValuesIn(kOperations), operationName);

// ---- The documented edge cases, and those of the NaN rules, by name ---------------

struct EdgeCase {
  const char* name;
  std::uint64_t actual;
  std::uint64_t expected;
};

void expectAll(Type t, const std::initializer_list<EdgeCase>& cases) {
  for (const EdgeCase& c : cases) {
    EXPECT_EQ(hex(t, c.actual), hex(t, c.expected)) << c.name;
  }
}

std::uint64_t asBits(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::uint64_t asBits(std::int64_t v) { return static_cast<std::uint64_t>(v); }

TEST(SoftFloatEdgeCases, Arithmetic) {
  expectAll(Type::kDouble, {
      {"0.1 + 0.2 = 0.30000000000000004", SoftFloat_dadd(D(0.1), D(0.2)), 0x3FD3333333333334},
      {"1e308 * 10 = +inf", SoftFloat_dmul(D(1e308), D(10.0)), kDoubleInfinity},
      {"Double.MIN_VALUE / 2 = +0 (tie to the even zero)", SoftFloat_ddiv(1, D(2.0)), 0},
      {"3 * Double.MIN_VALUE / 2 = 2 * Double.MIN_VALUE (tie to even)", SoftFloat_ddiv(3, D(2.0)), 2},
      {"MIN_NORMAL - MIN_VALUE = the largest subnormal", SoftFloat_dsub(0x0010000000000000, 1),
       0x000FFFFFFFFFFFFF},
      {"MAX_VALUE + half an ulp = +inf (tie to even)", SoftFloat_dadd(D(0x1.fffffffffffffp1023), D(0x1p970)),
       kDoubleInfinity},
      {"x - x = +0", SoftFloat_dsub(D(-3.5), D(-3.5)), 0},
      {"-0 + -0 = -0", SoftFloat_dadd(kDoubleSign, kDoubleSign), kDoubleSign},
      {"-0 - 0 = -0", SoftFloat_dsub(kDoubleSign, 0), kDoubleSign},
      {"-(0.0) has the sign bit set", SoftFloat_dneg(0), kDoubleSign},
  });
  expectAll(Type::kFloat, {
      {"0.1f + 0.2f", SoftFloat_fadd(F(0.1f), F(0.2f)), F(0.3f)},
      {"Float.MAX_VALUE * 2 = +inf", SoftFloat_fmul(F(0x1.fffffep127f), F(2.0f)), kFloatInfinity},
      {"Float.MIN_VALUE / 2 = +0", SoftFloat_fdiv(1, F(2.0f)), 0},
      {"-(0.0f) has the sign bit set", SoftFloat_fneg(0), kFloatSign},
  });
}

TEST(SoftFloatEdgeCases, Remainder) {
  expectAll(Type::kDouble, {
      {"5.5 % -2.0 = 1.5", SoftFloat_drem(D(5.5), D(-2.0)), D(1.5)},
      {"-5.5 % 2.0 = -1.5", SoftFloat_drem(D(-5.5), D(2.0)), D(-1.5)},
      {"1.0 % 0.0 is the canonical NaN", SoftFloat_drem(D(1.0), 0), kDoubleNaN},
      {"1.0 % +inf = 1.0", SoftFloat_drem(D(1.0), kDoubleInfinity), D(1.0)},
      {"-0.0 % 1.0 = -0.0", SoftFloat_drem(kDoubleSign, D(1.0)), kDoubleSign},
      {"-4.0 % 2.0 = -0.0", SoftFloat_drem(D(-4.0), D(2.0)), kDoubleSign},
      {"MAX_VALUE % 3.0 = 2.0 (exact over 1023 exponent steps)", SoftFloat_drem(D(0x1.fffffffffffffp1023), D(3.0)),
       D(2.0)},
      {"1e308 % 7e-310 (subnormal divisor)", SoftFloat_drem(D(1e308), D(7e-310)), 0x000056C2A4A3D7D3},
      {"MAX_VALUE % MIN_VALUE = 0", SoftFloat_drem(D(0x1.fffffffffffffp1023), 1), 0},
  });
  expectAll(Type::kFloat, {
      {"5.5f % -2.0f = 1.5f", SoftFloat_frem(F(5.5f), F(-2.0f)), F(1.5f)},
      {"3e38f % 7e-45f (subnormal divisor)", SoftFloat_frem(F(3e38f), F(7e-45f)), 4},
  });
}

TEST(SoftFloatEdgeCases, Conversions) {
  expectAll(Type::kFloat, {
      {"(float) 16777217 = 16777216.0f (tie to even)", SoftFloat_i2f(16777217), F(16777216.0f)},
      {"(float) 16777219 = 16777220.0f (tie to even)", SoftFloat_i2f(16777219), F(16777220.0f)},
      {"(float) Long.MAX_VALUE = 2^63", SoftFloat_l2f(INT64_MAX), F(0x1p63f)},
      {"(float) (Float.MAX_VALUE + half an ulp) = +inf", SoftFloat_d2f(0x47EFFFFFF0000000), kFloatInfinity},
      {"(float) 2^-150 = +0 (tie to even)", SoftFloat_d2f(D(0x1p-150)), 0},
      {"(float) 3 * 2^-150 = 2 * Float.MIN_VALUE (tie to even)", SoftFloat_d2f(D(0x1.8p-149)), 2},
  });
  expectAll(Type::kDouble, {
      {"(double) 9007199254740993L = 9007199254740992.0", SoftFloat_l2d(9007199254740993), D(9007199254740992.0)},
      {"(double) Integer.MIN_VALUE", SoftFloat_i2d(INT32_MIN), D(-2147483648.0)},
      {"(double) Float.MIN_VALUE is exact", SoftFloat_f2d(1), D(0x1p-149)},
  });
  expectAll(Type::kInt, {
      {"(int) 3.9e9 = 2147483647", asBits(SoftFloat_d2i(D(3.9e9))), asBits(INT32_MAX)},
      {"(int) -3.9e9 = -2147483648", asBits(SoftFloat_d2i(D(-3.9e9))), asBits(INT32_MIN)},
      {"(int) NaN = 0", asBits(SoftFloat_d2i(kDoubleNaN)), 0},
      {"(int) -2147483648.9 = -2147483648 (truncated)", asBits(SoftFloat_d2i(D(-2147483648.9))),
       asBits(INT32_MIN)},
      {"(int) -0.9 = 0", asBits(SoftFloat_d2i(D(-0.9))), 0},
      {"(int) -1.5f = -1", asBits(SoftFloat_f2i(F(-1.5f))), asBits(std::int32_t{-1})},
  });
  expectAll(Type::kLong, {
      {"(long) Float.NEGATIVE_INFINITY = Long.MIN_VALUE", asBits(SoftFloat_f2l(kFloatSign | kFloatInfinity)),
       asBits(INT64_MIN)},
      {"(long) 2^63 = Long.MAX_VALUE", asBits(SoftFloat_d2l(D(0x1p63))), asBits(INT64_MAX)},
      {"(long) -2^63 = Long.MIN_VALUE", asBits(SoftFloat_d2l(D(-0x1p63))), asBits(INT64_MIN)},
      {"(long) NaN = 0", asBits(SoftFloat_f2l(kFloatNaN)), 0},
  });
}

TEST(SoftFloatEdgeCases, Compares) {
  expectAll(Type::kInt, {
      {"dcmpl(NaN, 1.0) = -1", asBits(SoftFloat_dcmpl(kDoubleNaN, D(1.0))), asBits(std::int32_t{-1})},
      {"dcmpg(NaN, 1.0) = 1", asBits(SoftFloat_dcmpg(kDoubleNaN, D(1.0))), 1},
      {"dcmpg(0.0, -0.0) = 0", asBits(SoftFloat_dcmpg(0, kDoubleSign)), 0},
      {"dcmpl(-1.0, -2.0) = 1", asBits(SoftFloat_dcmpl(D(-1.0), D(-2.0))), 1},
      {"fcmpl(1.0f, NaN) = -1", asBits(SoftFloat_fcmpl(F(1.0f), kFloatNaN)), asBits(std::int32_t{-1})},
      {"fcmpg(-0.0f, 0.0f) = 0", asBits(SoftFloat_fcmpg(kFloatSign, 0)), 0},
  });
}

TEST(SoftFloatEdgeCases, NaNRules) {
  expectAll(Type::kDouble, {
      {"NaN with payload + 1.0 returns the NaN unchanged", SoftFloat_dadd(0x7FF8000000000123, D(1.0)),
       0x7FF8000000000123},
      {"1.0 - signalling NaN returns the NaN unchanged", SoftFloat_dsub(D(1.0), 0xFFF0000000000001),
       0xFFF0000000000001},
      {"NaN + NaN gives the canonical NaN", SoftFloat_dadd(0x7FF8000000000123, 0xFFF0000000000001), kDoubleNaN},
      {"+inf + NaN gives the canonical NaN", SoftFloat_dadd(kDoubleInfinity, 0x7FF8000000000123), kDoubleNaN},
      {"+inf + +inf = +inf", SoftFloat_dadd(kDoubleInfinity, kDoubleInfinity), kDoubleInfinity},
      {"+inf - +inf gives the canonical NaN", SoftFloat_dsub(kDoubleInfinity, kDoubleInfinity), kDoubleNaN},
      {"NaN * 1.0 gives the canonical NaN", SoftFloat_dmul(0xFFF8000000000123, D(1.0)), kDoubleNaN},
      {"0 * inf gives the canonical NaN", SoftFloat_dmul(0, kDoubleSign | kDoubleInfinity), kDoubleNaN},
      {"0 / 0 gives the canonical NaN", SoftFloat_ddiv(0, kDoubleSign), kDoubleNaN},
      {"inf % 1.0 gives the canonical NaN", SoftFloat_drem(kDoubleInfinity, D(1.0)), kDoubleNaN},
      {"(double) -signalling NaN keeps the sign", SoftFloat_f2d(0xFF800001), kDoubleSign | kDoubleNaN},
      {"-NaN flips only the sign bit", SoftFloat_dneg(0x7FF0000000000001), 0xFFF0000000000001},
  });
  expectAll(Type::kFloat, {
      {"float NaN + NaN returns the first NaN", SoftFloat_fadd(0x7FC00123, 0xFF800001), 0x7FC00123},
      {"float +inf + NaN returns the NaN", SoftFloat_fadd(kFloatInfinity, 0xFFC00001), 0xFFC00001},
      {"float +inf - NaN returns the NaN unchanged", SoftFloat_fsub(kFloatInfinity, 0x7FA00000), 0x7FA00000},
      {"float +inf + -inf gives the canonical NaN", SoftFloat_fadd(kFloatInfinity, kFloatSign | kFloatInfinity),
       kFloatNaN},
      {"float NaN / 1.0f gives the canonical NaN", SoftFloat_fdiv(0x7FC00123, F(1.0f)), kFloatNaN},
      {"(float) -NaN = 0xFFC00000", SoftFloat_d2f(0xFFF8000000000123), kFloatSign | kFloatNaN},
      {"float -NaN flips only the sign bit", SoftFloat_fneg(0xFFC00123), 0x7FC00123},
  });
}

// ---- The double routines: the hard cases, and against the generic routines ----

TEST(SoftFloatDoubleForms, HardCases) {
  struct Case {
    const char* name;
    std::uint64_t (*op)(std::uint64_t, std::uint64_t);
    std::uint64_t (*reference)(std::uint64_t, std::uint64_t);
    std::uint64_t x, y, expected;
  };
  constexpr std::uint64_t kOnePlusUlp = 0x3FF0000000000001;
  constexpr std::uint64_t kTwoMinusUlp = 0x3FFFFFFFFFFFFFFF;  // all-ones significand
  constexpr std::uint64_t kMinNormal = 0x0010000000000000;
  constexpr std::uint64_t kMax = 0x7FEFFFFFFFFFFFFF;
  const Case cases[] = {
      {"1 / 3", SoftFloat_ddiv, softfloat_reference_ddiv, D(1.0), D(3.0), 0x3FD5555555555555},
      {"1 / (2 - ulp)", SoftFloat_ddiv, softfloat_reference_ddiv, D(1.0), kTwoMinusUlp, 0x3FE0000000000001},
      {"(2 - ulp) / (2 - ulp) = 1", SoftFloat_ddiv, softfloat_reference_ddiv, kTwoMinusUlp, kTwoMinusUlp, D(1.0)},
      {"(1 + ulp) / (2 - ulp)", SoftFloat_ddiv, softfloat_reference_ddiv, kOnePlusUlp, kTwoMinusUlp,
       0x3FE0000000000002},
      {"(2 - ulp) / (1 + ulp)", SoftFloat_ddiv, softfloat_reference_ddiv, kTwoMinusUlp, kOnePlusUlp,
       0x3FFFFFFFFFFFFFFD},
      {"MIN_NORMAL / 3 is subnormal", SoftFloat_ddiv, softfloat_reference_ddiv, kMinNormal, D(3.0),
       0x0005555555555555},
      {"MIN_NORMAL / (2 - ulp) rounds to a subnormal power of two", SoftFloat_ddiv, softfloat_reference_ddiv,
       kMinNormal, kTwoMinusUlp, 0x0008000000000000},
      {"MAX_VALUE / (1 - ulp / 2) = +inf", SoftFloat_ddiv, softfloat_reference_ddiv, kMax, 0x3FEFFFFFFFFFFFFF,
       kDoubleInfinity},
      {"MAX_VALUE / MIN_VALUE = +inf", SoftFloat_ddiv, softfloat_reference_ddiv, kMax, 1, kDoubleInfinity},
      {"MIN_VALUE / -MAX_VALUE = -0", SoftFloat_ddiv, softfloat_reference_ddiv, 1, kDoubleSign | kMax, kDoubleSign},
      {"(1 + ulp) * 1.5, a tie, to even", SoftFloat_dmul, softfloat_reference_dmul, kOnePlusUlp, D(1.5),
       0x3FF8000000000002},
      {"(1 + 3 ulp) * 1.5, a tie, to even", SoftFloat_dmul, softfloat_reference_dmul, 0x3FF0000000000003, D(1.5),
       0x3FF8000000000004},
      {"(2 - ulp) * (1 + ulp) rounds up to 2", SoftFloat_dmul, softfloat_reference_dmul, kTwoMinusUlp, kOnePlusUlp,
       D(2.0)},
      {"(2 - ulp) * (2 - ulp)", SoftFloat_dmul, softfloat_reference_dmul, kTwoMinusUlp, kTwoMinusUlp,
       0x400FFFFFFFFFFFFE},
      {"MIN_NORMAL * (1 - ulp / 2) rounds up to MIN_NORMAL", SoftFloat_dmul, softfloat_reference_dmul, kMinNormal,
       0x3FEFFFFFFFFFFFFF, kMinNormal},
      {"MIN_VALUE * 0.5 = +0 (tie to the even zero)", SoftFloat_dmul, softfloat_reference_dmul, 1, D(0.5), 0},
      {"MIN_VALUE * -0.75 = -MIN_VALUE", SoftFloat_dmul, softfloat_reference_dmul, 1, D(-0.75), kDoubleSign | 1},
      {"subnormal * 2^52 is normal", SoftFloat_dmul, softfloat_reference_dmul, 0x123, D(0x1p52), 0x0092300000000000},
      {"MAX_VALUE * (1 + ulp) = +inf", SoftFloat_dmul, softfloat_reference_dmul, kMax, kOnePlusUlp, kDoubleInfinity},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(Type::kDouble, c.op(c.x, c.y)), hex(Type::kDouble, c.expected)) << c.name;
    EXPECT_EQ(hex(Type::kDouble, c.reference(c.x, c.y)), hex(Type::kDouble, c.expected)) << c.name << " (generic)";
  }
}

// xorshift64: a fixed sequence, so a failure repeats.
class Random {
 public:
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15;
};

constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;

std::uint64_t withExponent(std::uint64_t bits, std::uint64_t field) {
  return (bits & (kDoubleSign | kFractionMask)) | (field << 52);
}

// A double from one of several classes, chosen by the low bits of r.
std::uint64_t operand(Random& random) {
  std::uint64_t r = random.next(), bits = random.next();
  switch (r & 7) {
    case 0: return bits;                                          // anything, NaNs and infinities too
    case 1: return withExponent(bits, 1000 + (r >> 8) % 48);      // near 1
    case 2: return bits & (kDoubleSign | kFractionMask);          // subnormal or zero
    case 3: return bits | kFractionMask;                          // all-ones significand
    case 4: return (bits & ~kFractionMask) | (((r >> 8) & 0xFFF) << ((r >> 20) % 41));  // few bits set
    case 5: return withExponent(bits, (r >> 9) & 1 ? 1 + (r >> 10) % 60 : 2046 - (r >> 10) % 60);  // extremes
    case 6: return (bits | 0x000FFFFFFFFFFF00) ^ ((r >> 8) & 0xFF);  // nearly all ones
    default: return withExponent(bits, (r >> 8) % 2048);
  }
}

TEST(SoftFloatDoubleForms, RandomPairsMatchTheGenericRoutines) {
  struct Routine {
    const char* symbol;
    std::uint64_t (*op)(std::uint64_t, std::uint64_t);
    std::uint64_t (*reference)(std::uint64_t, std::uint64_t);
  };
  const Routine routines[] = {
      {" + ", SoftFloat_dadd, softfloat_reference_dadd},
      {" - ", SoftFloat_dsub, softfloat_reference_dsub},
      {" * ", SoftFloat_dmul, softfloat_reference_dmul},
      {" / ", SoftFloat_ddiv, softfloat_reference_ddiv},
  };
  Random random;
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 10; i++) {
    std::uint64_t x = operand(random), y = operand(random);
    // Every other pair has exponents at most two apart, for the
    // cancellations of a subtraction.
    if (i & 1) y = withExponent(y, (((x >> 52) & 0x7FF) + random.next() % 3) & 0x7FF);
    for (const Routine& routine : routines) {
      std::uint64_t actual = routine.op(x, y), expected = routine.reference(x, y);
      if (actual != expected) {
        ADD_FAILURE() << hex(Type::kDouble, x) << routine.symbol << hex(Type::kDouble, y) << " = "
                      << hex(Type::kDouble, actual) << ", generic " << hex(Type::kDouble, expected);
        failures++;
      }
    }
  }
}

// The low 64 bits and the high bits of a * b, from 32-bit halves.
std::pair<std::uint64_t, std::uint64_t> multiply128(std::uint64_t a, std::uint64_t b) {
  std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  std::uint64_t low = a0 * b0, cross1 = a1 * b0, cross2 = a0 * b1;
  std::uint64_t middle = (low >> 32) + (cross1 & 0xFFFFFFFF) + (cross2 & 0xFFFFFFFF);
  std::uint64_t high = a1 * b1 + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32);
  return {(middle << 32) | (low & 0xFFFFFFFF), high};
}

// Quotients a hair above or below the midpoint of two doubles: for an odd
// divisor significand Y, M = -c / Y or c / Y modulo 2^54 (c small and odd,
// so M is odd) makes M Y + c or M Y - c a multiple of 2^54, and
// X = (M Y +- c) / 2^54 gives X / Y = (M +- c / Y) / 2^54, within
// c / Y < 2^-42 of a unit of the 54th bit off the midpoint M / 2^54 of two
// 53-bit significands. Rounding to nearest goes to (M + 1) / 2 above and to
// (M - 1) / 2 below; only an exact remainder gets these right. The same
// operands with the divisor scaled down give subnormal quotients, checked
// against the generic division.
TEST(SoftFloatDoubleForms, QuotientsNearAMidpoint) {
  Random random;
  constexpr std::uint64_t k54 = (std::uint64_t{1} << 54) - 1;
  int made = 0, failures = 0;
  for (int i = 0; i < 200000 && failures < 10; i++) {
    std::uint64_t divisor = (random.next() & kFractionMask) | (std::uint64_t{1} << 52) | 1;
    std::uint64_t inverse = divisor;  // Newton's iteration for 1 / Y modulo 2^64
    for (int step = 0; step < 6; step++) inverse *= 2 - divisor * inverse;
    std::uint64_t r = random.next();
    std::uint64_t c = (r % 1000) * 2 + 1;
    bool above = (r >> 16) & 1;
    std::uint64_t midpoint = ((above ? 0 - c : c) * inverse) & k54;
    if (midpoint >> 53 == 0) continue;  // M needs all 54 bits
    auto [low, high] = multiply128(midpoint, divisor);
    std::uint64_t adjusted = above ? low + c : low - c;
    if (above && adjusted < low) high += 1;
    if (!above && adjusted > low) high -= 1;
    ASSERT_EQ(adjusted & k54, 0u);
    std::uint64_t dividend = (high << 10) | (adjusted >> 54);
    if (dividend >> 52 != 1) continue;  // X needs exactly 53 bits
    made++;

    // x / y = (M +- c / Y) 2^-54 2^(ex - ey): the exponent field of the
    // quotient is ex - ey + 1022, kept within [1, 2045].
    std::int64_t delta = static_cast<std::int64_t>((r >> 20) % 2045) - 1021;
    std::int64_t lowest = delta < 0 ? 1 - delta : 1, highest = delta > 0 ? 2046 - delta : 2046;
    std::int64_t ey = lowest + static_cast<std::int64_t>((r >> 32) % static_cast<std::uint64_t>(highest - lowest + 1));
    std::uint64_t x = withExponent(dividend, static_cast<std::uint64_t>(ey + delta));
    std::uint64_t y = withExponent(divisor, static_cast<std::uint64_t>(ey));
    std::uint64_t significand = (midpoint >> 1) + (above ? 1 : 0);  // a carry moves into the exponent
    std::uint64_t expected = (static_cast<std::uint64_t>(delta + 1021) << 52) + significand;
    if (SoftFloat_ddiv(x, y) != expected) {
      ADD_FAILURE() << hex(Type::kDouble, x) << " / " << hex(Type::kDouble, y) << " = "
                    << hex(Type::kDouble, SoftFloat_ddiv(x, y)) << ", expected " << hex(Type::kDouble, expected)
                    << (above ? " (above the midpoint)" : " (below the midpoint)");
      failures++;
    }
    // Quotient exponent field 0 down to -52: rounded at bit 0 to 52 of the subnormal.
    std::uint64_t shift = (r >> 48) % 53, base = 1 + (r >> 56);
    std::uint64_t xs = withExponent(dividend, base), ys = withExponent(divisor, base + 1022 + shift);
    if (SoftFloat_ddiv(xs, ys) != softfloat_reference_ddiv(xs, ys)) {
      ADD_FAILURE() << hex(Type::kDouble, xs) << " / " << hex(Type::kDouble, ys) << " = "
                    << hex(Type::kDouble, SoftFloat_ddiv(xs, ys)) << ", generic "
                    << hex(Type::kDouble, softfloat_reference_ddiv(xs, ys));
      failures++;
    }
  }
  EXPECT_GT(made, 50000);
}

}  // namespace
