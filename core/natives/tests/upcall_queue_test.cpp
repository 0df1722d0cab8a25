/*
 * Checks upcall queues from posting to delivery, with plain C++ values standing in for Java
 * objects. Messages go in through post, which calls postUpcallItems, and come out through peek,
 * which builds the payload with a HostObjects, and consume, which frees the words. The tests cover
 * the exact capacity limit, the item formats, wrapping at the ring's end, objects that cannot be
 * made, the draining order of several queues, and many producers at once.
 */
#include "core/natives/upcall_queue.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace torv::natives {
namespace {

// Objects as host values, indexed by reference - 1.
using Item = std::variant<std::vector<std::int32_t>, std::u16string, std::vector<std::uint32_t>>;

// A reference is the item's position in made plus one, which leaves 0 free to mean that the object
// was not made.
class HostObjects final : public UpcallObjects {
 public:
  std::vector<Item> made;
  int failAfter = -1;  // objects made before the next refusal; -1 never

  std::uint32_t newIntArray(std::span<const std::int32_t> values) override {
    return make(std::vector<std::int32_t>(values.begin(), values.end()));
  }
  std::uint32_t newString(std::span<const std::uint16_t> chars) override {
    return make(std::u16string(chars.begin(), chars.end()));
  }
  std::uint32_t beginObjectArray(std::int32_t length) override {
    // The elements start as 0, the null reference. The array is made before its items, so it also
    // uses up one step of failAfter.
    lastArray = make(std::vector<std::uint32_t>(static_cast<std::size_t>(length)));
    return lastArray;
  }
  void setElement(std::uint32_t array, std::int32_t index, std::uint32_t element) override {
    // std::get and at throw when the reference is no array or the index is out of range, so a
    // wrong call fails the test.
    std::get<2>(made.at(array - 1)).at(static_cast<std::size_t>(index)) = element;
  }
  std::uint32_t endObjectArray() override { return lastArray; }
  std::uint32_t lastArray = 0;

  const Item& at(std::uint32_t ref) const { return made.at(ref - 1); }

 private:
  std::uint32_t make(Item item) {
    // With failAfter 2, two objects are made while it counts down to 0, and each later one is
    // refused until a test resets it.
    if (failAfter == 0) return 0;
    if (failAfter > 0) --failAfter;
    made.push_back(std::move(item));
    return static_cast<std::uint32_t>(made.size());
  }
};

// Turns variadic arguments into the va_list that postUpcallItems takes, with target fixed at -1
// and argument at 0.
bool post(UpcallQueue& queue, std::int32_t code, const char* format, ...) {
  std::va_list items;
  va_start(items, format);
  bool posted = postUpcallItems(queue, -1, code, 0, format, items);
  va_end(items);
  return posted;
}

TEST(UpcallQueue, MessageFitsOnlyWithOneWordFree) {
  UpcallQueue queue(8, 0);
  // Header (4 words) + 'i' (2 words) = 6; + 'I' of 0 ints (1 word) = 7.
  EXPECT_TRUE(post(queue, 1, "iI", 5, nullptr, 0));
  HostObjects objects;
  UpcallMessage message;
  ASSERT_TRUE(queue.peek(objects, message));
  // This moves the read index to 7, level with the write index, so 7 words are free again and the
  // next message starts at the ring's last word.
  queue.consume();
  EXPECT_TRUE(queue.empty());
  // 8 words never fit in a ring of 8, and nothing of the refused message shows.
  EXPECT_FALSE(post(queue, 2, "iII", 5, nullptr, 0, nullptr, 0));
  EXPECT_TRUE(queue.empty());
}

TEST(UpcallQueue, TwoItemsArriveAsObjectArray) {
  UpcallQueue queue(64, 0);
  const std::uint16_t ab[] = {'a', 'b'};
  ASSERT_TRUE(post(queue, 42, "is", 7, ab, 2));
  HostObjects objects;
  UpcallMessage message;
  ASSERT_TRUE(queue.peek(objects, message));
  EXPECT_EQ(message.code, 42);
  EXPECT_EQ(message.target, -1);
  // This reference points into made, so it holds only as long as no further object is made.
  const auto& array = std::get<2>(objects.at(message.payload));
  ASSERT_EQ(array.size(), 2u);
  EXPECT_EQ(std::get<0>(objects.at(array[0])), std::vector<std::int32_t>{7});
  EXPECT_EQ(std::get<1>(objects.at(array[1])), u"ab");
}

TEST(UpcallQueue, ItemsByFormat) {
  struct Case {
    const char* name;
    std::u16string expected;
  };
  UpcallQueue queue(64, 0);
  const std::int32_t ints[] = {1, -2, 3};
  ASSERT_TRUE(post(queue, 1, "a", "h\xe9llo"));  // bytes widened, not decoded
  ASSERT_TRUE(post(queue, 2, "I", ints, 3));
  ASSERT_TRUE(post(queue, 3, "xq"));               // unknown letters: no items, null payload
  // The refused post leaves no trace: after the three good messages the queue is empty.
  ASSERT_FALSE(post(queue, 4, "I", ints, -1));     // a negative count is refused
  HostObjects objects;
  UpcallMessage message;
  ASSERT_TRUE(queue.peek(objects, message));
  queue.consume();
  EXPECT_EQ(std::get<1>(objects.at(message.payload)), u"h\u00e9llo");
  ASSERT_TRUE(queue.peek(objects, message));
  queue.consume();
  EXPECT_EQ(std::get<0>(objects.at(message.payload)), (std::vector<std::int32_t>{1, -2, 3}));
  ASSERT_TRUE(queue.peek(objects, message));
  queue.consume();
  EXPECT_EQ(message.payload, 0u);
  EXPECT_TRUE(queue.empty());
}

TEST(UpcallQueue, StringWrappingTheRingEndArrivesIntact) {
  UpcallQueue queue(16, 0);
  HostObjects objects;
  UpcallMessage message;
  const std::u16string text = u"wrap-around";  // 11 chars: 6 words + header
  // A message takes 4 + 1 + 6 = 11 of the 16 words, so the rounds start at words 0, 11, 6, 1 and
  // 12. In round 1 the text begins at word 0, after the wrap; in round 2 its last word wraps.
  for (int round = 0; round < 5; ++round) {    // each round starts further along the ring
    ASSERT_TRUE(post(queue, round, "s", text.data(), static_cast<std::int32_t>(text.size())));
    ASSERT_TRUE(queue.peek(objects, message));
    queue.consume();
    EXPECT_EQ(std::get<1>(objects.at(message.payload)), text) << round;
  }
}

TEST(UpcallQueue, UnmadeObjectLeavesMessageQueued) {
  UpcallQueue queue(64, 0);
  const std::uint16_t ab[] = {'a', 'b'};
  ASSERT_TRUE(post(queue, 9, "is", 7, ab, 2));
  HostObjects objects;
  objects.failAfter = 2;  // the array and the int[] are made, the String is not
  UpcallMessage message;
  EXPECT_FALSE(queue.peek(objects, message));
  EXPECT_FALSE(queue.empty());
  objects.failAfter = -1;
  // The retry reads the same message from its start and makes all three objects anew, the array
  // and int[] included.
  ASSERT_TRUE(queue.peek(objects, message));
  EXPECT_EQ(message.code, 9);
}

TEST(UpcallQueueList, DrainsLowPriorityFirstAndKeepsRefusedMessages) {
  UpcallQueueList list;
  UpcallQueue* late = list.create(32, 5);
  UpcallQueue* early = list.create(32, 1);
  UpcallQueue* tie = list.create(32, 5);  // before the existing queue of equal priority
  ASSERT_TRUE(late && early && tie);
  // A ring needs at least 2 words, so capacity 1 gives no queue.
  EXPECT_EQ(list.create(1, 0), nullptr);
  ASSERT_TRUE(post(*late, 30, ""));
  ASSERT_TRUE(post(*early, 10, ""));
  ASSERT_TRUE(post(*early, 11, ""));
  ASSERT_TRUE(post(*tie, 20, ""));
  EXPECT_TRUE(list.pending());
  HostObjects objects;
  std::vector<std::int32_t> codes;
  bool refuse = true;
  auto deliver = [&](const UpcallMessage& m) {
    if (m.code == 20 && refuse) return false;
    codes.push_back(m.code);
    return true;
  };
  // The early queue is emptied, then the refusal of 20 ends the drain before the late queue is
  // reached.
  EXPECT_FALSE(list.drain(objects, deliver));
  EXPECT_EQ(codes, (std::vector<std::int32_t>{10, 11}));
  refuse = false;
  EXPECT_TRUE(list.drain(objects, deliver));
  // Codes 10 and 11 do not come again, because they were consumed before the first drain stopped.
  EXPECT_EQ(codes, (std::vector<std::int32_t>{10, 11, 20, 30}));
  EXPECT_FALSE(list.pending());
  list.remove(early);
  list.remove(tie);
  list.remove(late);
}

// Eight producers on one queue, retrying when refused: every message arrives
// once, whole, in each producer's order.
TEST(UpcallQueue, ManyProducersKeepOrderAndLoseNothing) {
  constexpr int kProducers = 8;
  constexpr int kMessages = 20000;
  // Each message takes 4 + 1 + 3 = 8 words. With one word kept free, 1031 are usable, so at most
  // 128 messages wait at once and producers do get refused.
  UpcallQueue queue(1032, 0);
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    // p is captured by value because the loop goes on changing it while the threads run.
    producers.emplace_back([&queue, p] {
      for (int n = 0; n < kMessages; ++n) {
        const std::int32_t words[] = {p, n, p ^ n};
        while (!post(queue, p, "I", words, 3)) std::this_thread::yield();
      }
    });
  }
  std::vector<int> next(kProducers, 0);
  HostObjects objects;
  UpcallMessage message;
  for (int received = 0; received < kProducers * kMessages;) {
    if (!queue.peek(objects, message)) {
      std::this_thread::yield();
      continue;
    }
    const auto& words = std::get<0>(objects.at(message.payload));
    ASSERT_EQ(words.size(), 3u);
    ASSERT_EQ(words[0], message.code);
    // The third word is the xor of the other two, so words mixed from different messages would
    // show.
    ASSERT_EQ(words[2], words[0] ^ words[1]);
    // Each producer counts up from 0, so a lost, repeated or reordered message breaks the match
    // with next.
    ASSERT_EQ(words[1], next[static_cast<std::size_t>(words[0])]++);
    queue.consume();
    // Clearing keeps memory bounded over 160000 messages and restarts references at 1. It also
    // ends the life of words, so it comes after the checks.
    objects.made.clear();
    ++received;
  }
  for (std::thread& t : producers) t.join();
  EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace torv::natives
