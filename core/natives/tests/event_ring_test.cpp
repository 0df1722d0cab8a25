/*
 * Exercises the event ring from both ends: append stores a word and signals, take hands words back
 * in order or answers kNoEvent. The cases run from a full ring and the passage of the stop word to
 * the bit layout of words and concurrent producers.
 */
#include "core/natives/event_ring.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace torv::natives {
namespace {

// The ring member comes last because it is built from pointers to the words and both cursors, and
// its signal callback counts through this.
struct Ring {
  std::array<std::uint32_t, kEventRingWords> words{};
  std::uint32_t write = 0, read = 0;
  std::atomic<int> signals{0};
  EventRing ring{{words.data(), &write, &read}, [this] { signals.fetch_add(1); }};
};

TEST(EventRing, FullRingDropsTheWord256AndKeepsOrder) {
  Ring r;
  for (std::uint32_t i = 0; i < 255; ++i) EXPECT_TRUE(r.ring.append(event_word::key(3, static_cast<std::int32_t>(i))));
  EXPECT_FALSE(r.ring.append(event_word::key(3, 999)));
  EXPECT_EQ(r.ring.dropped(), 1u);
  // Every stored word signalled, not only the first.
  EXPECT_EQ(r.signals.load(), 255);
  for (std::uint32_t i = 0; i < 255; ++i) EXPECT_EQ(r.ring.take(), static_cast<std::int32_t>(event_word::key(3, static_cast<std::int32_t>(i))));
  EXPECT_EQ(r.ring.take(), kNoEvent);
  EXPECT_TRUE(r.ring.empty());
}

TEST(EventRing, StopGetsThroughAFullRingAfterTheQueuedWords) {
  Ring r;
  for (int i = 0; i < 255; ++i) r.ring.append(event_word::key(4, i));
  // The ring already refuses ordinary words at this point, yet the stop word must be accepted and
  // still come out last.
  EXPECT_TRUE(r.ring.append(static_cast<std::uint32_t>(kStopWord)));
  EXPECT_FALSE(r.ring.empty());
  for (int i = 0; i < 255; ++i) ASSERT_NE(r.ring.take(), kStopWord);
  EXPECT_EQ(r.ring.take(), kStopWord);
  EXPECT_EQ(r.ring.take(), kNoEvent);
}

TEST(EventRing, WordLayouts) {
  // In the third pointer row, -1 keeps 13 one-bits at bit 19 and 8192 masks to 0. In the key row,
  // 0x10000005 shifted left by 4 loses its top bit, leaving 0x50, and kind 4 makes 0x54.
  struct Case {
    std::uint32_t word, expected;
  } cases[] = {
      {event_word::pointer(1, 3, 8191, 0), 0xFFF80000u | 0x30u | 1u},
      {event_word::pointer(0, 0, 1, 1), 1u << 19 | 1u << 6},
      {event_word::pointer(2, 1, -1, 8192), 0xFFF80000u | 0x10u | 2u},  // fields masked to their widths
      {event_word::key(4, 0x10000005), 0x00000054u},
      {event_word::routed(15, 2, 0x123456), 0xF2234560u | 8u},
      {event_word::generic(12, 7), 0x7Cu},
  };
  for (const Case& c : cases) EXPECT_EQ(c.word, c.expected) << std::hex << c.expected;
  EXPECT_FALSE(event_word::isGenericKind(9));
  EXPECT_TRUE(event_word::isGenericKind(15));
}

// Four producers against one consumer: nothing duplicated or garbled, each
// producer's order kept, delivered + dropped = posted.
TEST(EventRing, ProducersStress) {
  constexpr int kProducers = 4;
  constexpr int kWords = 100000;
  Ring r;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&r, p] {
      // The low four bits carry 10 to 13 to name the producer, and the bits above them carry its
      // sequence number.
      for (int n = 0; n < kWords; ++n) r.ring.append(event_word::generic(10 + p, n));
    });
  }
  std::vector<int> last(kProducers, -1);
  std::uint64_t delivered = 0;
  bool done = false;
  // Stop is appended only after all producers are joined, so no data word can follow it and the
  // consumer may end its loop there.
  std::thread stopper([&] {
    for (std::thread& t : producers) t.join();
    r.ring.append(static_cast<std::uint32_t>(kStopWord));
  });
  while (!done) {
    std::int32_t word = r.ring.take();
    if (word == kNoEvent) {
      std::this_thread::yield();
      continue;
    }
    if (word == kStopWord) {
      done = true;
      break;
    }
    auto w = static_cast<std::uint32_t>(word);
    int p = static_cast<int>(w & 15u) - 10;
    int n = static_cast<int>(w >> 4);
    ASSERT_TRUE(p >= 0 && p < kProducers) << std::hex << w;
    // Gaps are allowed, since a full ring drops words, but a repeat or a step back fails. Starting
    // from -1 lets number 0 pass.
    ASSERT_GT(n, last[static_cast<std::size_t>(p)]);
    last[static_cast<std::size_t>(p)] = n;
    ++delivered;
  }
  stopper.join();
  // The stop word is left out of delivered, so the sum covers just the producers' words.
  EXPECT_EQ(delivered + r.ring.dropped(), static_cast<std::uint64_t>(kProducers) * kWords);
}

}  // namespace
}  // namespace torv::natives
