/*
 * Turns a raw command line into options, properties and warnings for the port layer, and leaves
 * the remaining arguments for Java. The line is split into entries with the program name at index
 * 0; parseOptions expects the entries after it. It walks them from left to right and writes to the
 * caller's property store as it goes, so the order of the arguments matters. An unusable value is
 * not fatal: it adds a warning and the option keeps the value it had.
 */
#include "port/command_line.h"

#include <limits>

namespace torv::port {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\n'; }

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

void setTestRunner(PropertyStore& properties, const std::string& url) {
  properties.set("TCKRunnerMIDP.URL", url);
  properties.set("com.torv.ams.Main.manager", "com.torv.ams.TCKRunner");
}

// "-Dkey=value": the key is what stands before the first "=".
void define(PropertyStore& properties, std::string_view definition, std::vector<std::string>& warnings) {
  std::string_view body = definition.substr(2);
  std::size_t equals = body.find('=');
  // Key and value must both be non-empty: "-Dkey", "-D=v" and "-Dkey=" give a warning. Later
  // equals signs belong to the value, so "-Da=b=c" sets a to "b=c".
  if (equals == std::string_view::npos || equals == 0 || equals + 1 == body.size()) {
    warnings.push_back("ignored " + std::string(definition) + ": a definition is -Dkey=value");
    return;
  }
  properties.set(body.substr(0, equals), body.substr(equals + 1));
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line, std::string_view programName) {
  std::vector<std::string> entries{std::string(programName)};
  std::size_t i = 0;
  while (entries.size() < kMaxArgumentEntries) {
    while (i < line.size() && isBlank(line[i])) i++;
    if (i == line.size()) break;
    // A quote counts only at the start of a token. An empty pair of quotes gives an empty entry,
    // while a quote inside a bare token stays in it as text.
    if (line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) break;  // unterminated: dropped
      entries.emplace_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      std::size_t end = i;
      while (end < line.size() && !isBlank(line[end])) end++;
      entries.emplace_back(line.substr(i, end - i));
      i = end;
    }
  }
  return entries;
}

std::vector<std::string> limitArguments(std::vector<std::string> entries, std::size_t& dropped) {
  dropped = entries.size() > kMaxArgumentEntries ? entries.size() - kMaxArgumentEntries : 0;
  if (dropped > 0) entries.resize(kMaxArgumentEntries);
  return entries;
}

std::string normaliseInstallUrl(std::string_view url) {
  std::string result;
  if (startsWith(url, "file:\\")) {
    result = "file:///" + std::string(url.substr(6));
  } else if (startsWith(url, "wsp://")) {
    result = "http://" + std::string(url.substr(6));
  } else {
    result = url;
  }
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

std::string withTrailingSlash(std::string path) {
  // An empty path becomes "/"; the test for it also keeps back() from being called on an empty
  // string.
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  return path;
}

std::optional<std::uint32_t> parseHeapSize(std::string_view text) {
  std::uint64_t scale = 1;
  if (!text.empty()) {
    char suffix = text.back();
    if (suffix == 'k' || suffix == 'K') scale = 1024;
    if (suffix == 'm' || suffix == 'M') scale = 1048576;
    if (scale != 1) text.remove_suffix(1);
  }
  if (text.empty()) return std::nullopt;
  constexpr std::uint64_t limit = std::numeric_limits<std::int32_t>::max();
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking after each digit also keeps the 64-bit arithmetic from overflowing on long input.
    // "2047m" gives 2146435072 and passes; "2048m" gives 2147483648, one above the limit.
    if (value * scale > limit) return std::nullopt;
  }
  if (value < 1) return std::nullopt;
  value *= scale;
  // Sizes out of range are adjusted, not refused: "64k" is 65536 and becomes 307200, "16m" is
  // 16777216 and becomes 8388608.
  if (value < kSmallestHeap) return kSmallestHeap;
  if (value > kLargestHeap) return kLargestHeap;
  return static_cast<std::uint32_t>(value);
}

PortOptions parseOptions(std::span<const std::string> arguments, PropertyStore& properties) {
  PortOptions options;
  // Set before the loop, so that a test-runner option or a "-D" definition comes after it.
  properties.set("com.torv.ams.Main.manager", "com.torv.ams.Manager");
  for (std::size_t i = 0; i < arguments.size(); i++) {
    const std::string& argument = arguments[i];
    const std::string* value = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
    if (argument == "-tck" || argument == "-autotest" || argument == "-tck1") {
      if (argument == "-tck1") properties.set("TCKRunnerMIDP.single", "1");
      if (value) {
        setTestRunner(properties, *value);
        i++;
      }
    } else if (startsWith(argument, "-D")) {
      define(properties, argument, options.warnings);
    } else if ((argument == "-heapsize" || argument == "-orientation") && !value) {
      options.warnings.push_back("ignored " + argument + ": it needs a value");
    } else if (argument == "-heapsize") {
      if (std::optional<std::uint32_t> size = parseHeapSize(*value)) {
        options.heapSize = *size;
      } else {
        options.warnings.push_back("ignored -heapsize " + *value + ": give a number of bytes, optionally with k or m");
      }
      // The value is skipped even when it was refused, so it does not reach Java as an argument.
      i++;
    } else if (argument == "-orientation") {
      if (*value == "0" || *value == "90" || *value == "180" || *value == "270") {
        // stoi cannot throw here: the text is one of the four numbers just compared.
        options.orientation = std::stoi(*value);
      } else {
        options.warnings.push_back("ignored -orientation " + *value + ": give 0, 90, 180 or 270");
      }
      i++;
    } else if (argument != "-help") {
      options.javaArguments.push_back(argument);
    }
  }
  return options;
}

}  // namespace torv::port
