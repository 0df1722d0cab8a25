/*
 * Holds keys and their values in memory, read from a text file of bracketed key paths and the
 * value lines below them. load reads the file and parse walks its lines, with valueLine and the
 * data functions decoding values; a bad line is noted in problems_ and reading goes on. Lookups
 * share keyIn, which ignores ASCII case and trailing backslashes. createKey adds a key in memory
 * and appends it to the file only when problems_ is empty.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace torv::platform {

namespace {

// ASCII letters only, whatever the locale; other bytes are compared as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i++) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Lets a key be named with or without trailing backslashes. The result points into the caller's
// text.
std::string_view keyPath(std::string_view key) {
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return key;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A quoted string at the start of s; s is left after the closing quote.
std::optional<std::string> quoted(std::string_view& s) {
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < s.size(); i++) {
    char c = s[i];
    if (c == '"') {
      // Lets valueLine look at what follows the string; on failure s is left unmoved.
      s.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\') {
      // A backslash may only precede a quote or another backslash, so a path in the data needs its
      // backslashes doubled.
      if (++i == s.size() || (s[i] != '"' && s[i] != '\\')) return std::nullopt;
      c = s[i];
    }
    out += c;
  }
  return std::nullopt;
}

// Takes exactly eight hex digits and stores the number lowest byte first: "0000012c" is 300 and
// becomes the bytes 2c 01 00 00.
std::optional<std::string> dwordData(std::string_view digits) {
  if (digits.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  std::string data(4, '\0');
  for (int i = 0; i < 4; i++) data[i] = static_cast<char>(value >> (8 * i));
  return data;
}

// Takes pairs of hex digits between commas, with blanks allowed around them: "01, ff" gives two
// bytes. Empty input gives empty data and one trailing comma is accepted, but "01,,02" fails on
// its empty item.
std::optional<std::string> binaryData(std::string_view bytes) {
  std::string data;
  while (!trimmed(bytes).empty()) {
    std::size_t comma = bytes.find(',');
    std::string_view item = trimmed(bytes.substr(0, comma));
    bytes.remove_prefix(comma == std::string_view::npos ? bytes.size() : comma + 1);
    if (item.size() != 2 || hexDigit(item[0]) < 0 || hexDigit(item[1]) < 0) return std::nullopt;
    data += static_cast<char>(hexDigit(item[0]) << 4 | hexDigit(item[1]));
  }
  return data;
}

std::optional<RegistryValue> valueLine(std::string_view line) {
  // Moves line past the name, so the rest must begin with the equals sign.
  std::optional<std::string> name = quoted(line);
  line = trimmed(line);
  if (!name || line.empty() || line.front() != '=') return std::nullopt;
  line = trimmed(line.substr(1));
  std::optional<std::string> data;
  RegistryType type = RegistryType::String;
  if (line.substr(0, 6) == "dword:") {
    type = RegistryType::Dword;
    data = dwordData(line.substr(6));
  } else if (line.substr(0, 4) == "hex:") {
    type = RegistryType::Binary;
    data = binaryData(line.substr(4));
  } else {
    data = quoted(line);
    // Anything but blanks after the closing quote makes the whole line invalid.
    if (!trimmed(line).empty()) data.reset();
  }
  if (!data) return std::nullopt;
  return RegistryValue{std::move(*name), type, std::move(*data)};
}

}  // namespace

Registry Registry::load(std::string hostPath) {
  Registry registry(std::move(hostPath));
  std::ifstream file(registry.path_, std::ios::binary);
  if (!file) {
    // A missing file is simply an empty registry. Other failures are noted, which also keeps
    // createKey from appending to a file that could not be read.
    if (errno != ENOENT) registry.problems_.push_back(registry.path_ + ": " + std::strerror(errno));
    return registry;
  }
  std::ostringstream text;
  text << file.rdbuf();
  registry.parse(text.str());
  return registry;
}

void Registry::parse(std::string_view text) {
  Key* current = nullptr;
  // Counts blank and comment lines too, so the number in a problem matches the file.
  for (int number = 1; !text.empty(); number++) {
    std::size_t end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    const char* problem = nullptr;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) {
        problem = "a key path must stand alone in brackets";
      } else {
        std::string_view path = keyPath(line.substr(1, line.size() - 2));
        // A key path that appears again continues the existing key instead of making a second one.
        current = findKey(path);
        // Growing keys_ may move its elements, so current is taken afresh from the new element.
        if (!current) current = &keys_.emplace_back(Key{std::string(path), {}});
      }
    } else if (!current) {
      problem = "a value before any key";
    } else if (std::optional<RegistryValue> value = valueLine(line)) {
      RegistryValue* same = nullptr;
      for (RegistryValue& v : current->values) {
        if (sameName(v.name, value->name)) same = &v;
      }
      // The last of several values with the same name wins, but keeps the place of the first.
      if (same) *same = std::move(*value); else current->values.push_back(std::move(*value));
    } else {
      problem = "not a value (\"name\"=\"text\", dword:8 hex digits or hex:bytes)";
    }
    if (problem) problems_.push_back(path_ + ":" + std::to_string(number) + ": " + problem);
  }
}

// One search for both the const and the non-const lookup; the pointer returned is const when keys
// is.
template <typename Keys>
auto* keyIn(Keys& keys, std::string_view key) {
  key = keyPath(key);
  for (auto& k : keys) {
    if (sameName(k.path, key)) return &k;
  }
  // The cast gives both returns the same type, which the deduced return type requires.
  return static_cast<decltype(&keys.front())>(nullptr);
}

Registry::Key* Registry::findKey(std::string_view key) { return keyIn(keys_, key); }
const Registry::Key* Registry::find(std::string_view key) const { return keyIn(keys_, key); }

bool Registry::hasKey(std::string_view key) const { return find(key) != nullptr; }

// Returns copies, which stay valid when keys_ grows; an unknown key and a key without values both
// give an empty list.
std::vector<RegistryValue> Registry::values(std::string_view key) const {
  const Key* k = find(key);
  return k ? k->values : std::vector<RegistryValue>{};
}

std::optional<RegistryValue> Registry::value(std::string_view key, std::string_view name) const {
  if (const Key* k = find(key)) {
    for (const RegistryValue& v : k->values) {
      if (sameName(v.name, name)) return v;
    }
  }
  return std::nullopt;
}

bool Registry::createKey(std::string_view key) {
  if (find(key)) return true;
  std::string path(keyPath(key));
  // The key exists in memory from here on, even when false is returned because the file was not
  // written.
  keys_.push_back(Key{path, {}});
  if (!problems_.empty()) return false;
  // Appending keeps every byte already in the file, comments included.
  int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The leading line feed puts the bracket on a line of its own even if the file's last line has
  // no line feed.
  std::string section = "\n[" + path + "]\n";
  bool written = ::write(fd, section.data(), section.size()) == static_cast<ssize_t>(section.size());
  // close comes first in the condition, so the descriptor is closed even after a failed or short
  // write.
  return ::close(fd) == 0 && written;
}

}  // namespace torv::platform
