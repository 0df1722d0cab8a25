// The raw bits of floating-point values for java.lang.MathKernels. Under the
// soft-float calling convention a double arrives in r0:r1 and a float in r0,
// just as a long and an int do, so each native moves the bits unchanged (a
// NaN keeps its payload and sign). Every bit pattern is a valid argument.
#include <cstdint>
#include <cstring>

extern "C" {

std::int64_t Torv_Math_doubleBits(double value) {
  std::int64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double Torv_Math_bitsToDouble(std::int64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::int32_t Torv_Math_floatBits(float value) {
  std::int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float Torv_Math_bitsToFloat(std::int32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // extern "C"
