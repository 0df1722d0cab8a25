// The fault handler's entry loads and polls: which words, at which places
// and fault addresses, enter which runtime entry; and that any other fault
// still ends in the crash report. (Taken entry loads of real compiled code are run by the programs
// and the corpus inside the runtime.)
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "core/runtime/crash_report.h"
#include "core/runtime/direct_entries.h"
#include "image_layout.h"

extern "C" {
extern std::uint8_t Scheduler_pollPage[] __asm__("Scheduler.pollPage");
extern const char __executable_start[];
extern const char etext[];
}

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

// ldr lr, [rN]
constexpr std::uint32_t poll(std::uint32_t n) { return static_cast<std::uint32_t>(L::kPollLoadWord) | n << 16; }

// The handler's decision on a fault of the word at code[1] at an address, over a made-up signal state.
struct PollFault {
  siginfo_t info{};
  ucontext_t context{};
  mcontext_t& registers = context.uc_mcontext;

  bool enter(int signal, std::uint32_t address) {
    info.si_signo = signal;
    info.si_addr = reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
    registers.arm_pc = addressOf(&code[1]);
    registers.arm_lr = 0x1234;
    registers.arm_cpsr = 0x60000010u;  // user mode, ARM state, Z and C set
    return torv::runtime::enterFaultedPoll(signal, &info, &registers);
  }
};

TEST(Polls, APollFaultingInThePageEntersThePreemptionEntryAsACall) {
  HeapCode heap;
  const std::uint32_t page = addressOf(Scheduler_pollPage);
  for (std::uint32_t n : {4u, 5u, 6u, 7u, 8u, 9u, 14u}) {
    for (std::uint32_t address : {page, page + 4, page + static_cast<std::uint32_t>(L::kPollPageSize) - 4}) {
      code[1] = poll(n);
      PollFault fault;
      ASSERT_TRUE(fault.enter(SIGSEGV, address)) << "base r" << n;
      EXPECT_EQ(addressOf(ThreadContext_preemptionEntry), fault.registers.arm_pc);
      EXPECT_EQ(addressOf(&code[1]) + 4, fault.registers.arm_lr);
      EXPECT_EQ(0x60000010u, fault.registers.arm_cpsr);
    }
  }
}

TEST(Polls, OtherFaultsAreLeftToTheReport) {
  HeapCode heap;
  const std::uint32_t page = addressOf(Scheduler_pollPage);
  const std::uint32_t end = page + static_cast<std::uint32_t>(L::kPollPageSize);
  struct Case {
    const char* what;
    std::uint32_t word;
    int signal;
    std::uint32_t address;
  };
  const Case cases[] = {
      {"a load into another register", 0xE5990000u, SIGSEGV, page},         // ldr r0, [r9]
      {"a scratch base", poll(0), SIGSEGV, page},                            // ldr lr, [r0]
      {"the stack limit as base", poll(10), SIGSEGV, page},                  // ldr lr, [sl]
      {"a conditional poll", (poll(9) & 0x0FFFFFFFu) | 0x10000000u, SIGSEGV, page},
      {"an offset", poll(9) | 4, SIGSEGV, page + 4},                         // ldr lr, [r9, #4]
      {"a store", poll(9) & ~(1u << 20), SIGSEGV, page},                     // str lr, [r9]
      {"an entry load", entryLoad(kNe, L::kEntryLoadPreemption), SIGSEGV, page},
      {"below the page", poll(9), SIGSEGV, page - 4},
      {"past the page", poll(9), SIGSEGV, end},
      {"address zero", poll(9), SIGSEGV, 0},
      {"another signal", poll(9), SIGBUS, page},
  };
  for (const Case& c : cases) {
    code[1] = c.word;
    PollFault fault;
    EXPECT_FALSE(fault.enter(c.signal, c.address)) << c.what;
    EXPECT_EQ(addressOf(&code[1]), fault.registers.arm_pc) << c.what;
    EXPECT_EQ(0x1234u, fault.registers.arm_lr) << c.what;
  }
  code[1] = poll(9);
  PollFault thumb;
  thumb.registers.arm_cpsr = 0x30u;
  thumb.info.si_addr = Scheduler_pollPage;
  thumb.registers.arm_pc = addressOf(&code[1]);
  EXPECT_FALSE(torv::runtime::enterFaultedPoll(SIGSEGV, &thumb.info, &thumb.registers)) << "Thumb state";
  EXPECT_TRUE(torv::runtime::pollAt(addressOf(&code[1])));
  EXPECT_FALSE(torv::runtime::pollAt(addressOf(&code[1]) + 2)) << "not a word's address";
  setHeapCode(0, 0);
  EXPECT_FALSE(torv::runtime::pollAt(addressOf(&code[1]))) << "outside the image and the heap's code";
}

// A request makes the page unreadable and taking it readable again; a poll word outside compiled code
// that faults there is a crash, reported with the page's address.
TEST(PollsDeathTest, ARequestProtectsThePageAndAPollOutsideCompiledCodeIsReported) {
  ASSERT_TRUE(torv::runtime::preparePollPage());
  volatile const std::uint8_t* page = Scheduler_pollPage;
  EXPECT_EQ(0, page[0]);
  char expected[80];
  std::snprintf(expected, sizeof expected, "torv: signal 11 at pc [0-9a-f]+ .*address %08x\\)", addressOf(Scheduler_pollPage));
  EXPECT_EXIT(
      {
        torv::runtime::installCrashReport();
        Torv_RequestThreadSwitch();
        asm volatile("mov r11, #0\n\tmov r9, %0\n\tldr lr, [r9]" ::"r"(page) : "r9", "r11", "lr", "memory");
      },
      ::testing::ExitedWithCode(L::kExitFatal), expected);
  // Another load faulting in the page, in code the handler takes for compiled code (this test's own).
  EXPECT_EXIT(
      {
        torv::runtime::installCrashReport();
        setHeapCode(addressOf(__executable_start), addressOf(etext) - addressOf(__executable_start));
        Torv_RequestThreadSwitch();
        asm volatile("mov r11, #0\n\tmov r9, %0\n\tldr r0, [r9]" ::"r"(page) : "r0", "r9", "r11", "memory");
      },
      ::testing::ExitedWithCode(L::kExitFatal), expected);
  torv::runtime::clearSwitchRequest();
  EXPECT_EQ(0, page[L::kPollPageSize - 1]) << "readable again after the take";
}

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
