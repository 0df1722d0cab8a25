// The fault handler's entry loads: which words, at which places, enter
// which runtime entry; and that any other fault still ends in the crash
// report. (Taken entry loads of real compiled code are run by the programs
// and the corpus inside the runtime.)
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>

#include "core/runtime/crash_report.h"
#include "image_layout.h"

namespace {

namespace L = torv::layout;
using torv::runtime::loadedEntryAt;
using torv::runtime::setHeapCode;

std::uint32_t addressOf(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

// ldr<condition> rN, [rN, -rN]
std::uint32_t entryLoad(std::uint32_t condition, std::int32_t n) {
  return condition << 28 | static_cast<std::uint32_t>(L::kEntryLoadWord + n * L::kEntryLoadRegisterStep);
}

constexpr std::uint32_t kEq = 0, kNe = 1, kHi = 8, kLs = 9, kLt = 11, kAl = 14;

// Stands in for the heap's code while a test runs.
alignas(4) std::array<std::uint32_t, 4> code;

struct HeapCode {
  HeapCode() { setHeapCode(addressOf(code.data()), sizeof code); }
  ~HeapCode() { setHeapCode(0, 0); }
};

TEST(EntryLoads, EachLoadEntersItsEntryUnderEveryCondition) {
  const std::array<std::pair<std::int32_t, const char*>, L::kEntryLoadCount> entries{{
      {L::kEntryLoadNullPointer, RuntimeSupport_trapNullPointer},
      {L::kEntryLoadArrayIndex, RuntimeSupport_trapArrayIndex},
      {L::kEntryLoadClassCast, RuntimeSupport_trapClassCast},
      {L::kEntryLoadArithmetic, RuntimeSupport_trapArithmetic},
      {L::kEntryLoadStackLimit, RuntimeSupport_checkStackLimit},
      {L::kEntryLoadFrameStackLimit, RuntimeSupport_checkFrameStackLimit},
      {L::kEntryLoadStackOrSwitch, RuntimeSupport_checkStackLimitOrSwitch},
      {L::kEntryLoadPreemption, ThreadContext_preemptionEntry},
  }};
  HeapCode heap;
  for (const auto& [n, entry] : entries) {
    for (std::uint32_t condition : {kEq, kNe, kHi, kLs, kLt}) {
      code[1] = entryLoad(condition, n);
      EXPECT_EQ(addressOf(entry), loadedEntryAt(addressOf(&code[1]))) << "r" << n << " condition " << condition;
    }
  }
}

TEST(EntryLoads, OtherWordsAndPlacesEnterNothing) {
  HeapCode heap;
  const std::uint32_t others[] = {
      entryLoad(kAl, L::kEntryLoadNullPointer),  // unconditional: never compiled so
      entryLoad(15, L::kEntryLoadNullPointer),   // the unconditional space
      entryLoad(kEq, 8),                         // ldreq r8, [r8, -r8]: no entry
      0x07110000u | 0 << 12 | 1,                 // ldreq r0, [r1, -r1]
      0x07900000u,                               // ldreq r0, [r0, +r0]
      0x07000000u,                               // streq r0, [r0, -r0]
      0x0B000000u,                               // bleq
  };
  for (std::uint32_t word : others) {
    code[1] = word;
    EXPECT_EQ(0u, loadedEntryAt(addressOf(&code[1]))) << std::hex << word;
  }
  code[1] = entryLoad(kEq, L::kEntryLoadNullPointer);
  EXPECT_EQ(0u, loadedEntryAt(addressOf(&code[1]) + 2)) << "not a word's address";
  setHeapCode(0, 0);
  EXPECT_EQ(0u, loadedEntryAt(addressOf(&code[1]))) << "outside the image and the heap's code";
}

TEST(EntryLoads, AddressZeroIsUnmapped) { EXPECT_TRUE(torv::runtime::addressZeroFaults()); }

// The same load outside compiled code, or any other fault, is a crash.
TEST(EntryLoadsDeathTest, AFaultOutsideCompiledCodeIsReported) {
  EXPECT_EXIT(
      {
        torv::runtime::installCrashReport();
        // fp = 0 ends the report's walk of the frames at once: this is no Java frame.
        asm volatile("mov r11, #0\n\tmov r0, #0\n\tldreq r0, [r0, -r0]\n\tldr r0, [r0, -r0]" ::: "r0", "r11", "cc",
                     "memory");
      },
      ::testing::ExitedWithCode(L::kExitFatal), "torv: signal 11 at pc [0-9a-f]+ .*address 00000000");
}

}  // namespace
