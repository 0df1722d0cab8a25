// The command-state slot: the static buffer up to 4096 bytes, the heap
// beyond, one slot, and a failed allocation that keeps the previous state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "port/command_state.h"

namespace {

using namespace torv::port;

// Byte i is seed + i * 7 cut to eight bits: seed 3 gives 3, 10, 17. Patterns from different seeds
// differ at each index, so bytes left over from an older state show up in a comparison.
std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> out(size);
  for (std::size_t i = 0; i < size; i++) out[i] = static_cast<std::uint8_t>(seed + i * 7);
  return out;
}

// Copies the slot out into a vector, because a later store or clear may replace what the slot
// points at.
std::vector<std::uint8_t> kept() {
  KeptCommandState state = keptCommandState();
  return {state.bytes, state.bytes + state.count};
}

void* noMemory(std::size_t) { return nullptr; }

TEST(CommandState, UpTo4096BytesStayInTheStaticBufferLargerOnesGoToTheHeap) {
  // 4096 is the last size kept in the static buffer and 4097 the first on the heap.
  for (auto [size, inStatic] : {std::pair<std::size_t, bool>{1, true}, {4096, true}, {4097, false}, {100000, false}}) {
    std::vector<std::uint8_t> bytes = pattern(size, 3);
    ASSERT_TRUE(keepCommandState(bytes.data(), static_cast<std::int32_t>(size)));
    EXPECT_EQ(inStatic, keptCommandState().inStaticBuffer) << size;
    EXPECT_EQ(bytes, kept()) << size;
  }
  clearCommandState();
  EXPECT_EQ(0, keptCommandState().count);
  EXPECT_EQ(nullptr, keptCommandState().bytes);
}

TEST(CommandState, ASecondStoreReplacesTheFirst) {
  std::vector<std::uint8_t> big = pattern(5000, 1), small = pattern(10, 2);
  ASSERT_TRUE(keepCommandState(big.data(), 5000));
  ASSERT_TRUE(keepCommandState(small.data(), 10));
  EXPECT_EQ(small, kept());
  ASSERT_TRUE(keepCommandState(big.data(), 5000));
  // The source vector is gone when this statement ends, so the comparison below holds because the
  // slot has its own copy.
  ASSERT_TRUE(keepCommandState(pattern(6000, 4).data(), 6000));
  EXPECT_EQ(pattern(6000, 4), kept());
  ASSERT_TRUE(keepCommandState(nullptr, 0));
  EXPECT_EQ(0, keptCommandState().count);
}

TEST(CommandState, AFailedAllocationKeepsThePreviousState) {
  // The previous state is once in the static buffer (100) and once on the heap (9000); the 8000
  // new bytes need the allocator both times.
  for (std::size_t previous : {std::size_t{100}, std::size_t{9000}}) {
    std::vector<std::uint8_t> first = pattern(previous, 5), second = pattern(8000, 6);
    ASSERT_TRUE(keepCommandState(first.data(), static_cast<std::int32_t>(previous)));
    EXPECT_FALSE(keepCommandState(second.data(), 8000, noMemory));
    EXPECT_EQ(first, kept()) << previous;
  }
  // Null with a positive count and a negative count are both refused, and the slot still holds the
  // 9000 bytes of the last round.
  EXPECT_FALSE(keepCommandState(nullptr, 5));
  EXPECT_FALSE(keepCommandState(pattern(1, 0).data(), -1));
  EXPECT_EQ(pattern(9000, 5), kept());
  clearCommandState();
}

}  // namespace
