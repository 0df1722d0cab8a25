// Assertions of the native code: a failed one reports where and what on
// standard error ("*** ASSERTION FAILED in file(line):" and the condition
// on the next line) and ends the process with a non-zero status.
#pragma once

#define TORV_ASSERT_TEXT(condition, text) \
  ((condition) ? static_cast<void>(0) : ::torv::platform::assertionFailed(__FILE_NAME__, __LINE__, text))
#define TORV_ASSERT(condition) TORV_ASSERT_TEXT(condition, #condition)

namespace torv::platform {

// The process's status after a failed assertion.
inline constexpr int kAssertionFailedStatus = 70;

[[noreturn]] void assertionFailed(const char* file, int line, const char* condition);

}  // namespace torv::platform
