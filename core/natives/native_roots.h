// Native locals that hold Java references, registered on the native
// call-state stack so that the collector can find and update them while the
// native runs. The stack is a run of words between the VM globals below: the
// top (next free word) and the end of the current area.
//
// A root is either one word, the address of a local holding a reference, or
// three: -1, the address of a local holding a pointer into an object, and
// the object (the collector rebases the pointer when the object moves).
//
// Roots last until the native returns, or until a NativeRoots scope that was
// opened before them closes. If Java code called from the native throws, the
// native's frames are abandoned with the scope still open; that is harmless,
// since unwinding pops the whole call-state record with its roots.
#pragma once

#include <cstdint>

extern "C" {
// Defined by the runtime's entry code: the top of the native call-state stack
// and the end of its area (32-bit addresses).
extern std::uint32_t Torv_nativeCallStateAdr;
extern std::uint32_t Torv_nativeCallStateLimit;
}

namespace torv::natives {

// The first word of an interior root (the image's layout has it as kNativeRootInterior).
inline constexpr std::uint32_t kInteriorRootMark = 0xFFFFFFFFu;

// Registers a local holding a reference. A full area is a fatal error.
void pushRoot(std::uint32_t* local);

// Registers a local holding a pointer into object.
void pushInteriorRoot(std::uint32_t* pointer, std::uint32_t object);

// Drops every root registered while it was open.
class NativeRoots {
 public:
  NativeRoots() : savedTop_(Torv_nativeCallStateAdr) {}
  ~NativeRoots() { Torv_nativeCallStateAdr = savedTop_; }
  NativeRoots(const NativeRoots&) = delete;
  NativeRoots& operator=(const NativeRoots&) = delete;

  void push(std::uint32_t* local) { pushRoot(local); }
  void pushInterior(std::uint32_t* pointer, std::uint32_t object) { pushInteriorRoot(pointer, object); }

 private:
  std::uint32_t savedTop_;
};

}  // namespace torv::natives
