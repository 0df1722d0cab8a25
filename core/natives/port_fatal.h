// The port layer's fatal-error exit: reports the message and ends the
// process. The program that links the natives links the port layer too.
#pragma once

extern "C" [[noreturn]] void KRX_os_fatalError(const char* message);
