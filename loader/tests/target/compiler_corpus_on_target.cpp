// The compiler's corpus run for real: each method of the corpus classes,
// compiled into this test's image by the image builder, is called directly
// with the arguments of every line of the vector file the JDK computed, and
// its result is compared bit for bit (any NaN for a NaN float or double).
// Runs the JDK ended with an exception must reach the runtime's trap entry,
// which in this image ends the process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "image/tests/image_view.h"

extern "C" std::uint64_t torv_test_call_compiled(std::uint32_t code, const std::uint32_t* words, std::uint32_t count);

namespace {

using namespace torv::image_view;

struct Vector {
  std::string cls;
  std::string method;
  std::string kind;  // I, J, F, D, or T for a run that throws
  std::string thrown;
  std::vector<std::uint32_t> result;
  std::vector<std::uint32_t> arguments;
  std::string line;
};

std::vector<Vector> readVectors() {
  const char* path = std::getenv("TORV_CORPUS_VECTORS");
  if (path == nullptr) {
    ADD_FAILURE() << "TORV_CORPUS_VECTORS is not set";
    return {};
  }
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::vector<Vector> vectors;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    Vector v;
    v.line = line;
    words >> v.cls >> v.method >> v.kind;
    bool arguments = false;
    for (std::string w; words >> w;) {
      if (w == ":") {
        arguments = true;
      } else if (v.kind == "T" && !arguments) {
        v.thrown = w;
      } else {
        (arguments ? v.arguments : v.result).push_back(static_cast<std::uint32_t>(std::stoul(w, nullptr, 16)));
      }
    }
    vectors.push_back(v);
  }
  return vectors;
}

const std::vector<Vector>& vectors() {
  static const std::vector<Vector> all = readVectors();
  return all;
}

// The code of the one method of that name in the class (corpus names are unique per class).
std::uint32_t codeOf(const std::string& clsName, const std::string& method) {
  static std::map<std::string, std::uint32_t> known;
  std::string key = clsName + "." + method;
  auto found = known.find(key);
  if (found != known.end()) return found->second;
  Address cls = findClass(clsName);
  std::uint32_t code = 0;
  int matches = 0;
  for (std::uint32_t i = 0; cls != 0 && i < methodCount(cls); i++) {
    if (methodName(methodRow(cls, i)) == method) {
      code = word(methodRow(cls, i) + 8);
      matches++;
    }
  }
  EXPECT_EQ(1, matches) << key;
  known[key] = code;
  return code;
}

std::uint64_t call(const Vector& v) {
  std::vector<std::uint32_t> words = v.arguments;
  auto count = static_cast<std::uint32_t>(words.size());
  words.resize(std::max<std::size_t>(words.size(), 4), 0);
  return torv_test_call_compiled(codeOf(v.cls, v.method), words.data(), count);
}

bool isNaN(const Vector& v, std::uint64_t bits) {
  if (v.kind == "F") return std::isnan(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  if (v.kind == "D") return std::isnan(std::bit_cast<double>(bits));
  return false;
}

std::string hex(std::uint64_t value, bool wide) {
  char text[24];
  std::snprintf(text, sizeof text, wide ? "%016llx" : "%08llx",
                static_cast<unsigned long long>(wide ? value : value & 0xFFFFFFFFu));
  return text;
}

void runClass(const std::string& cls) {
  int runs = 0;
  int failures = 0;
  for (const Vector& v : vectors()) {
    if (v.cls != cls || v.kind == "T") continue;
    runs++;
    if (std::getenv("TORV_CORPUS_TRACE") != nullptr) std::fprintf(stderr, "%s\n", v.line.c_str());
    std::uint64_t got = call(v);
    bool wide = v.result.size() == 2;
    std::uint64_t want = v.result[0] | (wide ? std::uint64_t(v.result[1]) << 32 : 0);
    if (!wide) got &= 0xFFFFFFFFu;
    bool same = got == want || (isNaN(v, want) && isNaN(v, got));
    if (!same && ++failures <= 20) {
      ADD_FAILURE() << v.line << "\n  compiled code answered " << hex(got, wide);
    }
  }
  EXPECT_EQ(0, failures) << "of " << runs << " runs of " << cls;
  EXPECT_GT(runs, 0) << "no vectors for " << cls;
}

TEST(CompiledCorpus, IntArithmeticShiftsAndLongsMatchTheJdk) { runClass("fixture.compiler.Arith"); }

TEST(CompiledCorpus, EverySwitchKeyReachesTheJdksCase) { runClass("fixture.compiler.Switches"); }

TEST(CompiledCorpus, FloatDoubleAndConversionsMatchTheJdkBitForBit) { runClass("fixture.compiler.Conversions"); }

// Division by zero raises ArithmeticException through the runtime's trap
// and unwinder, which need a booted runtime: the in-runtime trap tests
// (core/tests/runtime, TrapTests) check it for int and long.

}  // namespace
