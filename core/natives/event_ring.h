// The native event ring: 256 words, each one input or system event, written
// by the UI thread, other operating-system threads and Java, read by the
// event pump on the VM thread. The words and both indexes live in the
// owner's memory (the Java event queue's pinned ring and fields); this class
// is how every producer writes them.
//
// An event word, kind in bits 0-3:
//
//   kind 0-2  pointer move/press/release: x bits 19-31, y bits 6-18, button bits 4-5
//   kind 3-4  key press/release: key code bits 4-31
//   kind 6    stop the pump (the word is exactly 6)
//   kind 8    routed: route bits 28-31, sub-kind bits 24-27, value bits 4-23
//   kind 9    system: code bits 4-11 (0x69 with the rotation in bits 12-13)
//   10-15     generic: value bits 4-31
//
// The ring is empty when the indexes are equal and holds at most 255 words.
// Producers are serialised by one lock, and every append that stores a word
// signals the consumer, so a word is never left behind a consumer that has
// just found the ring empty. A full ring drops words and counts them, except
// the stop word: it is kept aside and taken once the ring has drained.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace torv::natives {

inline constexpr std::uint32_t kEventRingWords = 256;
inline constexpr std::int32_t kStopWord = 6;
inline constexpr std::int32_t kNoEvent = -1;

namespace event_word {
constexpr std::uint32_t pointer(std::uint32_t kind, std::int32_t button, std::int32_t x, std::int32_t y) {
  return (static_cast<std::uint32_t>(x) & 0x1FFFu) << 19 | (static_cast<std::uint32_t>(y) & 0x1FFFu) << 6 |
         (static_cast<std::uint32_t>(button) & 3u) << 4 | kind;
}
constexpr std::uint32_t key(std::uint32_t kind, std::int32_t code) {
  return (static_cast<std::uint32_t>(code) & 0x0FFFFFFFu) << 4 | kind;
}
constexpr std::uint32_t routed(std::int32_t route, std::int32_t subKind, std::int32_t value) {
  return (static_cast<std::uint32_t>(route) & 15u) << 28 | (static_cast<std::uint32_t>(subKind) & 15u) << 24 |
         (static_cast<std::uint32_t>(value) & 0xFFFFFu) << 4 | 8u;
}
// Kinds 10-15 only; 0 (no word) for any other kind.
constexpr bool isGenericKind(std::int32_t kind) { return kind >= 10 && kind <= 15; }
constexpr std::uint32_t generic(std::int32_t kind, std::int32_t value) {
  return (static_cast<std::uint32_t>(value) & 0x0FFFFFFFu) << 4 | static_cast<std::uint32_t>(kind);
}
}  // namespace event_word

// The owner's memory of one ring.
struct EventRingCells {
  std::uint32_t* words;       // kEventRingWords
  std::uint32_t* writeIndex;  // 0..255, written only under the producers' lock
  std::uint32_t* readIndex;   // 0..255, written only by the consumer
};

class EventRing {
 public:
  // signal: tells the consumer that a word is queued (any thread).
  EventRing(EventRingCells cells, std::function<void()> signal) : cells_(cells), signal_(std::move(signal)) {}
  EventRing(const EventRing&) = delete;
  EventRing& operator=(const EventRing&) = delete;

  // Any thread. False when the word was dropped (the ring is full).
  bool append(std::uint32_t word);
  // The consumer: the next word, or kNoEvent when none is queued.
  std::int32_t take();
  bool empty() const;
  std::uint32_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  EventRingCells cells_;
  std::function<void()> signal_;
  std::mutex producers_;
  std::atomic<bool> stopPending_{false};
  std::atomic<std::uint32_t> dropped_{0};
};

}  // namespace torv::natives
