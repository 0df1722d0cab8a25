// The runtime's registry keys: system properties, font sizes and the
// network destination.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "port/property_store.h"

namespace torv::port {

inline constexpr std::string_view kPropertiesKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quentrix Java\\Properties\\";
inline constexpr std::string_view kFontKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quentrix Java\\Device Info\\Java Font\\";
inline constexpr std::string_view kRuntimeKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quentrix Java\\";

// Every string value with a name under the properties key becomes a
// property; the key is created when it does not exist. False when it can be
// neither found nor created.
bool loadRegistryProperties(platform::Registry& registry, PropertyStore& properties);

// "Size Small", "Size Medium" and "Size Large" become the
// "deviceinfo.javafont.size*" properties.
void loadFontSizes(const platform::Registry& registry, PropertyStore& properties);

// The 16-byte binary value "DestNet": true and the bytes when it is there.
bool readDestinationNetwork(const platform::Registry& registry, std::uint8_t* buffer16);

// A string value, or nothing when it is missing or of another type.
std::optional<std::string> readRegistryString(const platform::Registry& registry, std::string_view key,
                                              std::string_view name);

}  // namespace torv::port
