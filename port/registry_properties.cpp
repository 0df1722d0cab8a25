/*
 * Copies registry values into the property store or a caller's buffer. The type is checked first,
 * so a value of the wrong type is treated like a missing one.
 */
#include "port/registry_properties.h"

#include <cstring>

namespace torv::port {

bool loadRegistryProperties(platform::Registry& registry, PropertyStore& properties) {
  if (!registry.hasKey(kPropertiesKey)) {
    // A key the file cannot hold still exists for this run.
    registry.createKey(kPropertiesKey);
    // A key just created has no values to load; asking again tells whether the creation worked.
    return registry.hasKey(kPropertiesKey);
  }
  for (const platform::RegistryValue& value : registry.values(kPropertiesKey)) {
    // A value without a name has no key to be stored under, so it is skipped like the other types.
    if (value.type == platform::RegistryType::String && !value.name.empty()) {
      properties.set(value.name, value.data);
    }
  }
  return true;
}

std::optional<std::string> readRegistryString(const platform::Registry& registry, std::string_view key,
                                              std::string_view name) {
  std::optional<platform::RegistryValue> value = registry.value(key, name);
  if (!value || value->type != platform::RegistryType::String) return std::nullopt;
  return value->data;
}

void loadFontSizes(const platform::Registry& registry, PropertyStore& properties) {
  static constexpr struct {
    const char* value;
    const char* property;
  } kSizes[] = {
      {"Size Small", "deviceinfo.javafont.sizesmall"},
      {"Size Medium", "deviceinfo.javafont.sizemedium"},
      {"Size Large", "deviceinfo.javafont.sizelarge"},
  };
  for (const auto& size : kSizes) {
    // A missing size defines nothing, so whatever the store already answers for that property
    // stays in force.
    if (std::optional<std::string> text = readRegistryString(registry, kFontKey, size.value)) {
      properties.set(size.property, *text);
    }
  }
}

bool readDestinationNetwork(const platform::Registry& registry, std::uint8_t* buffer16) {
  if (!buffer16) return false;
  std::optional<platform::RegistryValue> value = registry.value(kRuntimeKey, "DestNet");
  // The exact size check keeps the copy within the 16 bytes that buffer16 must offer. On false the
  // buffer is left untouched.
  if (!value || value->type != platform::RegistryType::Binary || value->data.size() != 16) return false;
  std::memcpy(buffer16, value->data.data(), 16);
  return true;
}

}  // namespace torv::port
