// The runtime core's side of the port layer's VirtualMachine.
#pragma once
#include "port/virtual_machine.h"

namespace torv::runtime {

port::VirtualMachine& javaMachine();

}  // namespace torv::runtime
