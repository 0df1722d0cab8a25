// The device registry, kept as a text file of keys and their values:
//
//   ; a comment
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Apps\Quentrix Java\Properties]
//   "microedition.locale"="de-DE"        string (REG_SZ); \" and \\ escape
//   "Retries"=dword:0000000a             32-bit number (REG_DWORD), 8 hex digits
//   "DestNet"=hex:00,01,fe               bytes (REG_BINARY)
//
// Key paths and value names compare without regard to ASCII case, as the
// device's registry does; a trailing "\" on a key path is ignored. Text is
// kept as the file's bytes (UTF-8).
//
// A line that cannot be read is reported in problems() with its line number
// and skipped; the file is then never written, so nothing in it is lost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torv::platform {

enum class RegistryType { String, Dword, Binary };

struct RegistryValue {
  std::string name;
  RegistryType type;
  std::string data;  // the text, the 4 little-endian bytes, or the bytes
};

class Registry {
 public:
  // Reads the file; a missing file is an empty registry.
  static Registry load(std::string hostPath);

  bool hasKey(std::string_view key) const;
  // Values of a key in file order (a name given twice keeps the last value
  // in the place of the first); empty when the key does not exist.
  std::vector<RegistryValue> values(std::string_view key) const;
  std::optional<RegistryValue> value(std::string_view key, std::string_view name) const;
  // Adds an empty key and records it in the file. False when the file cannot
  // be written or is not safe to write; the key then exists in memory only.
  bool createKey(std::string_view key);

  const std::vector<std::string>& problems() const { return problems_; }

 private:
  struct Key {
    std::string path;
    std::vector<RegistryValue> values;
  };
  explicit Registry(std::string hostPath) : path_(std::move(hostPath)) {}
  void parse(std::string_view text);
  Key* findKey(std::string_view key);
  const Key* find(std::string_view key) const;

  std::string path_;
  std::vector<Key> keys_;
  std::vector<std::string> problems_;
};

}  // namespace torv::platform
