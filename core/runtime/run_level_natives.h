// The host run-level record of the VM main loop, and how a host request
// reaches Java: the bootstrap's run-level wait object is signalled with the
// level, and the application manager's upcall queue, when it exists, gets
// (target -1, code 111, argument 5, [level]).
#pragma once

#include "core/natives/run_levels.h"

namespace torv::runtime {

natives::RunLevels& runLevels();

}  // namespace torv::runtime
