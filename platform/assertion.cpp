/*
 * Builds the whole report as one string, hands it over in a single call, then ends the process
 * without returning.
 */
#include "platform/assertion.h"

#include <string>

#include "platform/output.h"

namespace torv::platform {

void assertionFailed(const char* file, int line, const char* condition) {
  std::string text = "*** ASSERTION FAILED in ";
  text += file;
  text += '(';
  text += std::to_string(line);
  text += "):\n";
  text += condition;
  text += '\n';
  writeStandardError(text);
  endProcess(kAssertionFailedStatus);
}

}  // namespace torv::platform
