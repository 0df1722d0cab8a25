// Native methods of java.lang. They are bound to the image by the table in
// image/natives.txt and called directly by compiled code with the arguments
// in r0-r3 (r0 = this for instance methods).
//
// The runtime core they need (identity hashes, the intern table, array
// checks that raise Java exceptions) does not exist yet: until it does, each
// ends the process with a message instead of answering wrongly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void unavailable(const char* what) {
  std::fprintf(stderr, "torv: %s needs the runtime core, which this build does not have\n", what);
  std::exit(70);
}

}  // namespace

extern "C" {

std::int32_t Torv_Object_hashCode(std::uint32_t) { unavailable("Object.hashCode"); }
std::uint32_t Torv_Object_getClass(std::uint32_t) { unavailable("Object.getClass"); }
std::uint32_t Torv_String_intern(std::uint32_t) { unavailable("String.intern"); }
void Torv_System_arraycopy(std::uint32_t, std::int32_t, std::uint32_t, std::int32_t, std::int32_t) {
  unavailable("System.arraycopy");
}

}  // extern "C"
