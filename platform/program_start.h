// Starting another program of the host: the program (a path, or a name
// looked up in PATH) with exactly one argument, no shell between, so
// nothing in the argument can add arguments or commands. The child is
// reaped when it ends.
#pragma once

#include <string>

namespace torv::platform {

// False with the reason when the program could not be started.
bool startProgram(const std::string& program, const std::string& argument, std::string& error);

// The folder of the running program, ending in "/" (empty when unknown).
std::string programFolder();

}  // namespace torv::platform
