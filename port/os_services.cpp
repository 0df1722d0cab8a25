#include "port/os_services.h"

#include <string>

#include "platform/output.h"
#include "port/console.h"
#include "port/property_store.h"
#include "port/vm_thread.h"
#include "port/wall_clock.h"

namespace torv::port {

namespace {
// Set while a VM run is in progress; other threads only call the services
// that the run outlives (wake-up and events stop before the loop ends).
MainLoop* activeLoop = nullptr;
HeapChunk* activeHeap = nullptr;

constexpr int kFatalErrorStatus = 70;
constexpr std::size_t kFatalMessageChars = 1005;
}  // namespace

ActiveRun::ActiveRun(MainLoop& loop, HeapChunk& heap) {
  activeLoop = &loop;
  activeHeap = &heap;
}

ActiveRun::~ActiveRun() {
  activeLoop = nullptr;
  activeHeap = nullptr;
}

}  // namespace torv::port

using torv::port::activeHeap;
using torv::port::activeLoop;

extern "C" {

const char* KRX_os_setProperty(const char* key, const char* value) {
  if (!key || !value) return nullptr;
  return torv::port::systemProperties().set(key, value);
}

const char* KRX_os_getProperty(const char* key) {
  return key ? torv::port::systemProperties().get(key) : nullptr;
}

void KRX_os_registerEventSink(std::uint32_t eventQueue) {
  if (activeLoop) activeLoop->registerEventSink(eventQueue);
}

void KRX_os_unregisterEventSink() {
  if (activeLoop) activeLoop->unregisterEventSink();
}

void KRX_os_wakeUp() {
  if (activeLoop) activeLoop->wakeUp();
}

void KRX_os_postEvent(std::int32_t code) {
  if (activeLoop) activeLoop->postEvent(code);
}

void KRX_os_waitForWakeUp(std::int32_t millis) {
  if (activeLoop) activeLoop->waitForWakeUp(millis);
}

void KRX_os_setTickPeriod(std::int32_t micros) {
  if (activeLoop) activeLoop->setTickPeriodMicros(micros);
}

void KRX_os_armTick() {
  if (activeLoop) activeLoop->armTick();
}

std::int64_t KRX_os_currentTimeMillis() { return torv::port::systemClock().nowMillis(); }
std::int64_t KRX_os_currentTimeMicros() { return KRX_os_currentTimeMillis() * 1000; }
std::int64_t Torv_CurrentTimeMillis() { return KRX_os_currentTimeMillis(); }

void KRX_os_getHeapChunk(std::uint32_t* base, std::uint32_t* size) {
  torv::port::HeapChunk::Grant grant = activeHeap ? activeHeap->take() : torv::port::HeapChunk::Grant{0, 0};
  if (base) *base = grant.base;
  if (size) *size = grant.size;
}

void KRX_os_releaseHeapChunk(std::uint32_t base) {
  if (activeHeap) activeHeap->release(base);
}

std::int32_t KRX_os_nativeStackReserve() { return torv::port::kNativeStackReserve; }

void KRX_os_consolePutChar(std::int32_t c) { torv::port::systemConsole().putChar(c); }

void KRX_os_fatalError(const char* message) {
  torv::port::systemConsole().flush();
  std::string text = "KRX_os_fatalError: ";
  text += std::string(message ? message : "").substr(0, torv::port::kFatalMessageChars);
  text += '\n';
  torv::platform::writeStandardError(text);
  torv::platform::endProcess(torv::port::kFatalErrorStatus);
}

}  // extern "C"
