// Memory as the device reports and hands it out.
#pragma once

#include <cstdint>
#include <optional>

namespace torv::platform {

// Bytes of physical memory available to a new allocation.
std::optional<std::uint64_t> availablePhysicalMemory();

// A readable, writable and executable region at a fixed address, released
// when the object goes. It never replaces an existing mapping.
class FixedRegion {
 public:
  // Nothing when the address range is taken or the system refuses.
  static std::optional<FixedRegion> map(std::uint32_t address, std::uint32_t bytes);
  FixedRegion(FixedRegion&& other) noexcept;
  FixedRegion& operator=(FixedRegion&&) = delete;
  FixedRegion(const FixedRegion&) = delete;
  ~FixedRegion();

  std::uint32_t address() const { return address_; }
  std::uint32_t size() const { return size_; }

 private:
  FixedRegion(std::uint32_t address, std::uint32_t bytes) : address_(address), size_(bytes) {}
  std::uint32_t address_;
  std::uint32_t size_;
};

}  // namespace torv::platform
