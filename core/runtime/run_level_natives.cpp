// The run-level record's natives for the bootstrap, and the delivery of a
// host request to Java.
#include "core/runtime/run_level_natives.h"

#include <cstdint>

#include "core/natives/upcall_queue.h"
#include "core/natives/wait_objects.h"
#include "core/runtime/upcall_delivery.h"

namespace torv::runtime {

namespace {
constexpr std::int32_t kRunLevelCode = 111;
constexpr std::int32_t kRunLevelArgument = 5;

void deliverToJava(std::uint32_t waitObject, std::int32_t level, bool post) {
  if (post) {
    if (UpcallQueueHandle* queue = getAmsUpcallQueue()) {
      postUpcall(queue, -1, kRunLevelCode, kRunLevelArgument, "i", level);
    }
  }
  Torv_SignalWaitObjectValue(waitObject, level);
}
}  // namespace

natives::RunLevels& runLevels() {
  static natives::RunLevels* levels = [] {
    static natives::RunLevels record;
    record.setDelivery(deliverToJava);
    return &record;
  }();
  return *levels;
}

}  // namespace torv::runtime

extern "C" {

// The wait object (0: none) gets the current host level; the address of the host-level word.
std::int32_t Torv_RunLevelPort_registerWaitObject(std::uint32_t waitObject) {
  return static_cast<std::int32_t>(
      reinterpret_cast<std::uintptr_t>(torv::runtime::runLevels().registerWaitObject(waitObject)));
}

// An announcement (commit 0) or commit of the Java side; the host callback's answer.
std::int32_t Torv_RunLevelPort_report(std::int32_t commit, std::int32_t oldLevel, std::int32_t newLevel,
                                      std::int32_t argument) {
  if (oldLevel < 0 || newLevel < 0) return 0;
  return torv::runtime::runLevels().reportVmRunLevel(0, commit != 0, oldLevel, newLevel, argument);
}

}  // extern "C"
