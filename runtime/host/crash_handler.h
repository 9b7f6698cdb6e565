// Crash report for fatal signals: a header line with the signal and the
// faulting address, then up to 32 stack frames, innermost first, each
//   "  name  file:line"   where the binary has line information, else
//   "  name+0xoffset"     ("?" and the absolute address when no symbol
//                         covers it).
// The process then ends by the same signal, so a core dump, a debugger and
// the parent's wait status see the fault as they would without the report.
#pragma once
#include <csignal>
#include <cstdint>

// Hooks SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate stack.
// Call it first thing; calling it again changes nothing.
void crash_handler_install();

// The signal handler itself; runs once per process.
void crash_handler(int signal_number, siginfo_t* info, void* context);

// Writes the frame lines for the given addresses to fd, looking names and
// source lines up in the running process's modules. The first address is
// the faulting instruction; the others are return addresses. *done counts
// the lines written, so a caller can finish the list if this dies.
void crash_symbolise(int fd, const uintptr_t* frames, int count, volatile int* done);
