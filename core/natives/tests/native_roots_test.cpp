// Registration of native roots on a call-state area of the runtime's size.
#include "core/natives/native_roots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "core/natives/addresses.h"

// The globals that the runtime provides.
extern "C" {
std::uint32_t Torv_nativeCallStateAdr;
std::uint32_t Torv_nativeCallStateLimit;
}

namespace {

using torv::natives::addressOf;

constexpr int kAreaWords = 64;  // 256 bytes

class NativeRootsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Torv_nativeCallStateAdr = addressOf(area_);
    Torv_nativeCallStateLimit = addressOf(area_ + kAreaWords);
  }
  std::uint32_t area_[kAreaWords] = {};
};

TEST_F(NativeRootsTest, PushesAddressesOfLocalsAndScopesDropThem) {
  std::uint32_t local = 0;
  std::uint32_t interior = 0;
  torv::natives::pushRoot(&local);
  {
    torv::natives::NativeRoots roots;
    roots.pushInterior(&interior, 0x1000);
    EXPECT_EQ(addressOf(area_ + 4), Torv_nativeCallStateAdr);
  }
  EXPECT_EQ(addressOf(area_ + 1), Torv_nativeCallStateAdr);
  EXPECT_EQ(addressOf(&local), area_[0]);
  EXPECT_EQ(0xFFFFFFFFu, area_[1]);
  EXPECT_EQ(addressOf(&interior), area_[2]);
  EXPECT_EQ(0x1000u, area_[3]);
}

TEST_F(NativeRootsTest, OneRootMoreThanTheAreaHoldsIsFatal) {
  std::uint32_t local = 0;
  // The top may never reach the limit: the last word stays free.
  for (int i = 0; i < kAreaWords - 1; i++) torv::natives::pushRoot(&local);
  EXPECT_EQ(addressOf(area_ + kAreaWords - 1), Torv_nativeCallStateAdr);
  EXPECT_EXIT(torv::natives::pushRoot(&local), ::testing::ExitedWithCode(70),
              "\\*\\*\\* ASSERTION FAILED in native_roots.cpp\\([0-9]+\\):\n"
              "\\(Torv_nativeCallStateAdr \\+ 1\\) < Torv_nativeCallStateLimit");
}

}  // namespace
