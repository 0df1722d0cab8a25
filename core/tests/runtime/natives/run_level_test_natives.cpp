// Natives of torvtest.natives.RunLevelTests and ExitRequestProgram: host
// requests as the port layer makes them, the application manager's queue,
// and the record's levels. Bound by natives.txt beside this file.
#include <chrono>
#include <cstdint>
#include <thread>

#include "core/natives/native_services.h"
#include "core/runtime/run_level_natives.h"
#include "core/runtime/upcall_delivery.h"

extern "C" {

// 1 when the request reached Java now, 0 when it is kept for Java's next commit.
std::int32_t TorvTest_RunLevel_requestHost(std::int32_t level) {
  if (level < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return torv::runtime::runLevels().requestHostRunLevel(level, 0, nullptr) ? 1 : 0;
}

// Makes the application manager's queue (1032 words, priority 0) once.
std::int32_t TorvTest_RunLevel_makeAmsQueue() {
  if (!getAmsUpcallQueue()) setAmsUpcallQueue(createUpcallQueue(1032, 0));
  return getAmsUpcallQueue() ? 1 : 0;
}

// The record's committed level * 10 + its announced level.
std::int32_t TorvTest_RunLevel_record() {
  return torv::runtime::runLevels().committedLevel() * 10 + torv::runtime::runLevels().announcedLevel();
}

// After ms, from another thread, the host asks for level 0 as the port layer's exit does.
void TorvTest_RunLevel_requestExitAfter(std::int32_t ms) {
  if (ms < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  std::thread([ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    torv::runtime::runLevels().requestHostRunLevel(0, 0, nullptr);
  }).detach();
}

}  // extern "C"
