// The bit patterns of doubles and floats for java.lang.FloatConversion. The
// system has no floating-point unit: a double travels as its bits in r0:r1
// and a float in r0, so each conversion returns its argument unchanged.
// Every bit pattern is a valid argument, so there is nothing to refuse.
#include <cstdint>

extern "C" {

std::uint64_t Torv_FloatConversion_doubleBits(std::uint64_t value) { return value; }
std::uint64_t Torv_FloatConversion_bitsToDouble(std::uint64_t bits) { return bits; }
std::uint32_t Torv_FloatConversion_floatBits(std::uint32_t value) { return value; }
std::uint32_t Torv_FloatConversion_bitsToFloat(std::uint32_t bits) { return bits; }

}  // extern "C"
