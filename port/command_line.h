// The command line: splitting it into arguments, the options the port layer
// consumes itself, and the rewriting of forwarded install URLs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "port/property_store.h"

namespace torv::port {

// Entry 0 (the program name) and at most 19 arguments.
inline constexpr std::size_t kMaxArgumentEntries = 20;
inline constexpr std::uint32_t kDefaultHeapSize = 4 * 1024 * 1024;
inline constexpr std::uint32_t kSmallestHeap = 307200;
inline constexpr std::uint32_t kLargestHeap = 8 * 1024 * 1024;

// Entry 0 is programName; tokens are separated by spaces and line feeds; a
// token that starts with a double quote runs to the next one and loses its
// quotes (without a closing quote it is dropped); tokens beyond the last
// entry are dropped.
std::vector<std::string> splitCommandLine(std::string_view line, std::string_view programName);

// Keeps entry 0 and the first 19 arguments; dropped counts the rest.
std::vector<std::string> limitArguments(std::vector<std::string> entries, std::size_t& dropped);

// "file:\" becomes "file:///", "wsp://" becomes "http://", then every
// backslash becomes "/".
std::string normaliseInstallUrl(std::string_view url);

// Appends "/" unless the path already ends in "/" or "\".
std::string withTrailingSlash(std::string path);

// The value of "-heapsize": decimal, optional suffix k/K (x 1024) or m/M
// (x 1048576), at least 1, clamped to kSmallestHeap..kLargestHeap. Nothing
// when it is not such a number or the scaled value overflows.
std::optional<std::uint32_t> parseHeapSize(std::string_view text);

struct PortOptions {
  std::uint32_t heapSize = kDefaultHeapSize;
  std::optional<int> orientation;  // degrees: 0, 90, 180 or 270
  std::vector<std::string> javaArguments;
  std::vector<std::string> warnings;  // values that were not usable
};

// Parses the arguments after entry 0: sets the manager and test-runner
// properties and "-D" definitions in properties, consumes "-heapsize",
// "-orientation" and "-help", and passes everything else on to Java in order.
PortOptions parseOptions(std::span<const std::string> arguments, PropertyStore& properties);

}  // namespace torv::port
