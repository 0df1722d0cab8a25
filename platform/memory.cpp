#include "platform/memory.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

namespace torv::platform {

std::optional<std::uint64_t> availablePhysicalMemory() {
  // MemAvailable counts the page cache the kernel would give up; free memory
  // alone understates what a program can have.
  if (std::FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    unsigned long long kib = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, meminfo)) {
      found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
    }
    std::fclose(meminfo);
    if (found) return static_cast<std::uint64_t>(kib) * 1024;
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.freeram) * info.mem_unit;
}

std::optional<FixedRegion> FixedRegion::map(std::uint32_t address, std::uint32_t bytes) {
  void* wanted = reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
  void* got = mmap(wanted, bytes, PROT_READ | PROT_WRITE | PROT_EXEC,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (got == MAP_FAILED) return std::nullopt;
  if (got != wanted) {  // a kernel that does not know the flag may place it elsewhere
    munmap(got, bytes);
    return std::nullopt;
  }
  return FixedRegion(address, bytes);
}

FixedRegion::FixedRegion(FixedRegion&& other) noexcept : address_(other.address_), size_(other.size_) {
  other.size_ = 0;
}

FixedRegion::~FixedRegion() {
  if (size_ != 0) munmap(reinterpret_cast<void*>(static_cast<std::uintptr_t>(address_)), size_);
}

}  // namespace torv::platform
