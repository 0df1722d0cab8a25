// The port layer's services for the runtime core and for natives, as C
// entries (KRX_os_*). They act on the VM run in progress: ActiveRun makes a
// main loop and its heap current for as long as it lives.
#pragma once

#include <chrono>
#include <cstdint>

#include "port/heap_chunk.h"
#include "port/main_loop.h"

namespace torv::port {

// The exit status of a fatal error (KRX_os_fatalError).
inline constexpr int kFatalErrorStatus = 70;

class ActiveRun {
 public:
  ActiveRun(MainLoop& loop, HeapChunk& heap);
  ~ActiveRun();
  ActiveRun(const ActiveRun&) = delete;
  ActiveRun& operator=(const ActiveRun&) = delete;
};

// The run in progress as the UI thread and the input channel reach it;
// without a run each does nothing (and a settle answers true at once).
void setVmPaused(bool paused);
bool vmPaused();
void requestHostRunLevel(int level);
bool waitUntilSettled(std::chrono::steady_clock::time_point deadline);

}  // namespace torv::port

extern "C" {

const char* KRX_os_setProperty(const char* key, const char* value);
const char* KRX_os_getProperty(const char* key);

void KRX_os_registerEventSink(std::uint32_t eventQueue);
void KRX_os_unregisterEventSink();
void KRX_os_wakeUp();
void KRX_os_postEvent(std::int32_t code);
void KRX_os_waitForWakeUp(std::int32_t millis);  // -1: no limit

void KRX_os_setTickPeriod(std::int32_t micros);
void KRX_os_armTick();

std::int64_t KRX_os_currentTimeMillis();

// The device's image key (port/image_key.h) into out, which holds length
// (32) bytes: 0, or -1 when there is none.
std::int32_t KRX_os_imageKey(std::uint8_t* out, std::int32_t length);
std::int64_t KRX_os_currentTimeMicros();
std::int64_t Torv_CurrentTimeMillis();

// The heap's memory: the whole chunk on the first request, else 0 and 0.
void KRX_os_getHeapChunk(std::uint32_t* base, std::uint32_t* size);
void KRX_os_releaseHeapChunk(std::uint32_t base);
std::int32_t KRX_os_nativeStackReserve();

void KRX_os_consolePutChar(std::int32_t c);
// length bytes of console output at once (see port/console.h).
void KRX_os_consoleWrite(const std::uint8_t* bytes, std::int32_t length);
// The message as 8-bit text; ends the process.
[[noreturn]] void KRX_os_fatalError(const char* message);

}  // extern "C"
