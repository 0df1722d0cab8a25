/*
 * Forwards the KRX_os_* C entries and the VM-control functions to the main loop and heap of the
 * current run. Two atomic pointers hold that run: ActiveRun sets them and clears them again. The
 * pointers own nothing, so the loop and heap must outlive the ActiveRun object and the calls made
 * through it. Properties, clock and console are process-wide objects, so their entries also work
 * before and after a run.
 */
#include "port/os_services.h"

#include <atomic>
#include <string>

#include "platform/output.h"
#include "port/console.h"
#include "port/property_store.h"
#include "port/vm_thread.h"
#include "port/wall_clock.h"

namespace torv::port {

namespace {
// Set while a VM run is in progress. Other threads (UI, timers, media) may
// wake the loop or post events at any time, so the pointer is published
// with release and read with acquire; before and after a run they find
// nothing and do nothing.
std::atomic<MainLoop*> activeLoop{nullptr};
std::atomic<HeapChunk*> activeHeap{nullptr};

MainLoop* loop() { return activeLoop.load(std::memory_order_acquire); }
HeapChunk* heap() { return activeHeap.load(std::memory_order_acquire); }

constexpr std::size_t kFatalMessageChars = 1005;
}  // namespace

ActiveRun::ActiveRun(MainLoop& loop, HeapChunk& heap) {
  // The heap is published before the loop, so a thread that already sees the loop of this run also
  // finds its heap.
  activeHeap.store(&heap, std::memory_order_release);
  activeLoop.store(&loop, std::memory_order_release);
}

ActiveRun::~ActiveRun() {
  // The reverse of the constructor's order: a thread that reads the heap as cleared finds the loop
  // cleared too.
  activeLoop.store(nullptr, std::memory_order_release);
  activeHeap.store(nullptr, std::memory_order_release);
}

void setVmPaused(bool paused) {
  if (MainLoop* l = loop()) l->setPaused(paused);
}

bool vmPaused() {
  MainLoop* l = loop();
  return l != nullptr && l->paused();
}

void requestHostRunLevel(int level) {
  if (MainLoop* l = loop()) l->requestHostRunLevel(level);
}

bool waitUntilSettled(std::chrono::steady_clock::time_point deadline) {
  MainLoop* l = loop();
  return l == nullptr || l->waitUntilSettled(deadline);
}

}  // namespace torv::port

using torv::port::heap;
using torv::port::loop;

extern "C" {

// The result points to the store's own copy, not to value. A null key or value defines nothing and
// gives null.
const char* KRX_os_setProperty(const char* key, const char* value) {
  if (!key || !value) return nullptr;
  return torv::port::systemProperties().set(key, value);
}

const char* KRX_os_getProperty(const char* key) {
  return key ? torv::port::systemProperties().get(key) : nullptr;
}

void KRX_os_registerEventSink(std::uint32_t eventQueue) {
  if (torv::port::MainLoop* l = loop()) l->registerEventSink(eventQueue);
}

void KRX_os_unregisterEventSink() {
  if (torv::port::MainLoop* l = loop()) l->unregisterEventSink();
}

void KRX_os_wakeUp() {
  if (torv::port::MainLoop* l = loop()) l->wakeUp();
}

void KRX_os_postEvent(std::int32_t code) {
  if (torv::port::MainLoop* l = loop()) l->postEvent(code);
}

void KRX_os_waitForWakeUp(std::int32_t millis) {
  if (torv::port::MainLoop* l = loop()) l->waitForWakeUp(millis);
}

void KRX_os_setTickPeriod(std::int32_t micros) {
  if (torv::port::MainLoop* l = loop()) l->setTickPeriodMicros(micros);
}

void KRX_os_armTick() {
  if (torv::port::MainLoop* l = loop()) l->armTick();
}

std::int64_t KRX_os_currentTimeMillis() { return torv::port::systemClock().nowMillis(); }
// The clock is read in whole milliseconds, so the last three digits are zero: 1234 ms gives
// 1234000.
std::int64_t KRX_os_currentTimeMicros() { return KRX_os_currentTimeMillis() * 1000; }
std::int64_t Torv_CurrentTimeMillis() { return KRX_os_currentTimeMillis(); }

void KRX_os_getHeapChunk(std::uint32_t* base, std::uint32_t* size) {
  torv::port::HeapChunk* chunk = heap();
  // The chunk is taken before the out pointers are checked, so a call with both null still uses up
  // the one grant.
  torv::port::HeapChunk::Grant grant = chunk ? chunk->take() : torv::port::HeapChunk::Grant{0, 0};
  if (base) *base = grant.base;
  if (size) *size = grant.size;
}

void KRX_os_releaseHeapChunk(std::uint32_t base) {
  if (torv::port::HeapChunk* chunk = heap()) chunk->release(base);
}

std::int32_t KRX_os_nativeStackReserve() { return torv::port::kNativeStackReserve; }

void KRX_os_consolePutChar(std::int32_t c) { torv::port::systemConsole().putChar(c); }

void KRX_os_consoleWrite(const std::uint8_t* bytes, std::int32_t length) {
  // The sign is checked before the cast, since a length of -1 would turn into a huge size_t.
  if (bytes == nullptr || length <= 0) return;
  torv::port::systemConsole().putBytes(bytes, static_cast<std::size_t>(length));
}

void KRX_os_fatalError(const char* message) {
  // Console output goes out before the message, because the process ends below.
  torv::port::systemConsole().flush();
  std::string text = "KRX_os_fatalError: ";
  // A null message becomes empty text. With the 19-character prefix and the line feed, the output
  // is at most 19 + 1005 + 1 = 1025 bytes.
  text += std::string(message ? message : "").substr(0, torv::port::kFatalMessageChars);
  text += '\n';
  torv::platform::writeStandardError(text);
  torv::platform::endProcess(torv::port::kFatalErrorStatus);
}

}  // extern "C"
