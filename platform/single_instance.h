// One running instance per user and device root. The first instance holds a
// name (an abstract Unix socket); a later one finds it by that name, asks it
// to come to the front and may hand it an install URL, then ends.
//
// What a later instance sends, after connecting (every word little-endian):
//
//   +0  u32  0x8002 (an install URL follows)
//   +4  u32  n, the URL's length in bytes plus one (1 .. 65536)
//   +8  n bytes: the URL and a terminating zero byte
//
// or nothing, when there is no URL. The first instance answers one byte
// (1) once it has taken the request. Both ends check with SO_PEERCRED that
// the other belongs to the same user; anyone else is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device_root.h"

namespace torv::platform {

inline constexpr std::uint32_t kInstallUrlMessage = 0x8002;

class SingleInstance {
 public:
  // Called on the instance's own thread for each request of a later
  // instance: the URL, or nothing when it only asked to come to the front.
  using Receiver = std::function<void(std::optional<std::string> installUrl)>;

  enum class Claim { First, AnotherRuns, Failed };
  struct ClaimResult {
    Claim claim;
    std::unique_ptr<SingleInstance> held;  // First only: keeps the name
    std::string error;                     // Failed only
  };

  // The instance name of this user on this device root.
  static std::string nameFor(const DeviceRoot& root);
  static ClaimResult claim(const std::string& name, Receiver receiver);
  // Hands the request to the instance that holds name, looking once more
  // after retryMillis when it cannot be reached at first (it may still be
  // starting); false (with the reason in error) when it was not delivered.
  static bool forward(const std::string& name, std::optional<std::string_view> installUrl,
                      std::string& error, int retryMillis = 1000);

  struct Listener;  // only claim() makes one
  explicit SingleInstance(std::unique_ptr<Listener> listener);
  ~SingleInstance();  // releases the name
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  std::unique_ptr<Listener> listener_;
};

}  // namespace torv::platform
