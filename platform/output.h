// The process's standard output and error, and its end.
#pragma once

#include <string_view>

namespace torv::platform {

// Writes all of text (retrying short writes); false when the stream failed.
bool writeStandardOutput(std::string_view text);
bool writeStandardError(std::string_view text);

// Ends the process at once with status, after flushing the C streams.
[[noreturn]] void endProcess(int status);

}  // namespace torv::platform
