#include "core/natives/native_roots.h"

#include <cstdint>

#include "core/natives/addresses.h"
#include "platform/assertion.h"

namespace torv::natives {

namespace {

constexpr std::uint32_t kWord = 4;

void pushWord(std::uint32_t value) {
  std::uint32_t top = Torv_nativeCallStateAdr;
  TORV_ASSERT_TEXT(top + kWord < Torv_nativeCallStateLimit, "(Torv_nativeCallStateAdr + 1) < Torv_nativeCallStateLimit");
  *pointerAt<std::uint32_t>(top) = value;
  Torv_nativeCallStateAdr = top + kWord;
}

}  // namespace

void pushRoot(std::uint32_t* local) { pushWord(addressOf(local)); }

void pushInteriorRoot(std::uint32_t* pointer, std::uint32_t object) {
  pushWord(kInteriorRootMark);
  pushWord(addressOf(pointer));
  pushWord(object);
}

}  // namespace torv::natives

// For the generated native frames' assembler: their pending-exception word is a root of the caller's record.
extern "C" void torv_push_native_root(std::uint32_t* local) { torv::natives::pushRoot(local); }
