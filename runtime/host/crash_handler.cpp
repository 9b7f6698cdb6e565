// Fatal-signal hook: prints the report and lets the signal end the process.
//
// The handler may run with the heap or stdio locked by the faulting code,
// so the handler itself allocates nothing and writes with write(2), its
// lines formatted by hand. The stack walk (with the unwinder primed at
// install time) and the symboliser, which reads files and allocates, run in
// a child forked without fork handlers; when that child hangs (a heap lock
// held by the fault) or dies (a corrupt heap, a walk that faults), the
// frames it has not printed are printed here as bare addresses.
#include "host/crash_handler.h"

#include <execinfo.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "host/crash_text.h"

namespace {

constexpr int crash_max_frames = 32;
// The handler's own frames and the signal trampoline come before the fault.
constexpr int crash_walk_capacity = crash_max_frames + 32;
constexpr size_t crash_alt_stack_bytes = 1u << 20;  // the unwinder and, in the child, the symboliser
constexpr int crash_symbolise_timeout_ms = 5000;  // then the rest goes out as addresses
constexpr int crash_poll_interval_ms = 10;

struct crash_signal_name {
  int number;
  const char* name;
};
constexpr crash_signal_name crash_signals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"},
};

// What the child has found and written; a page shared with it. The walk
// fills its list entry by entry, so a walk that faults half-way leaves
// the frames it has passed.
struct crash_shared_page {
  void* walked[crash_walk_capacity + 1];
  volatile int lines_done;
};

bool crash_installed = false;
crash_shared_page* crash_shared = nullptr;
std::atomic<long> crash_owner_thread{0};

const char* crash_signal_text(int signal_number) {
  for (const crash_signal_name& s : crash_signals)
    if (s.number == signal_number) return s.name;
  return "?";
}

uintptr_t crash_context_pc(void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  return uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return uintptr_t(uc->uc_mcontext.pc);
#else
  (void)uc;
  return 0;
#endif
}

void crash_write_header(int signal_number, const siginfo_t* info, uintptr_t pc) {
  crash_text text;
  crash_text_add(&text, "\n*** crash: signal ");
  crash_text_add_decimal(&text, uint64_t(signal_number));
  crash_text_add(&text, " (");
  crash_text_add(&text, crash_signal_text(signal_number));
  crash_text_add(&text, ") at 0x");
  crash_text_add_hex(&text, pc);
  // Only a fault has an address: a signal that was sent carries the
  // sender's process id there.
  if ((signal_number == SIGSEGV || signal_number == SIGBUS) && info->si_code > 0) {
    crash_text_add(&text, ", address 0x");
    crash_text_add_hex(&text, uintptr_t(info->si_addr));
  }
  crash_text_add(&text, "\n");
  crash_text_write(STDERR_FILENO, &text);
}

// The faulting instruction, then the return addresses of its callers: the
// walk from the handler, from the fault on. The walk is a null-ended list.
int crash_pick_frames(uintptr_t pc, void* const* walked, uintptr_t* frames) {
  int first = -1;
  for (int i = 0; i < crash_walk_capacity && walked[i] && first < 0; i++)
    if (uintptr_t(walked[i]) == pc) first = i;
  if (first < 0) {
    // The walk did not get past the signal frame; the fault alone is known.
    if (pc == 0) return 0;
    frames[0] = pc;
    return 1;
  }
  int count = 0;
  for (int i = first; i < crash_walk_capacity && walked[i] && count < crash_max_frames; i++)
    frames[count++] = uintptr_t(walked[i]);
  return count;
}

void crash_write_raw_frame(uintptr_t address) {
  crash_text text;
  crash_text_add(&text, "  ?+0x");
  crash_text_add_hex(&text, address);
  crash_text_add(&text, "\n");
  crash_text_write(STDERR_FILENO, &text);
}

void crash_sleep_ms(int ms) {
  timespec pause{0, long(ms) * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

void crash_reset_signals() {
  for (const crash_signal_name& s : crash_signals) signal(s.number, SIG_DFL);
}

// Walks the stack and names the frames in a child. The walk can fault
// itself (a jump to a bad address sends the unwinder reading there) and the
// names need the heap, which the fault may have left locked or damaged.
void crash_child_report(uintptr_t pc) {
  crash_reset_signals();
  backtrace(crash_shared->walked, crash_walk_capacity);
  uintptr_t frames[crash_max_frames];
  int count = crash_pick_frames(pc, crash_shared->walked, frames);
  crash_symbolise(STDERR_FILENO, frames, count, &crash_shared->lines_done);
}

// Runs the child report; the frames it could not name are printed here as
// addresses.
void crash_report_frames(uintptr_t pc) {
  for (void*& entry : crash_shared->walked) entry = nullptr;
  crash_shared->lines_done = 0;
  // A raw fork: glibc's fork runs fork handlers that take the heap locks.
  long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
  if (child == 0) {
    crash_child_report(pc);
    syscall(SYS_exit_group, 0);
  }
  if (child > 0) {
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < crash_symbolise_timeout_ms && !ended; waited += crash_poll_interval_ms) {
      long got = waitpid(pid_t(child), &status, WNOHANG);
      ended = got == child || (got < 0 && errno != EINTR);
      if (!ended) crash_sleep_ms(crash_poll_interval_ms);
    }
    if (!ended) {
      kill(pid_t(child), SIGKILL);
      while (waitpid(pid_t(child), &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  uintptr_t frames[crash_max_frames];
  int count = crash_pick_frames(pc, crash_shared->walked, frames);
  int done = crash_shared->lines_done;
  for (int i = done < 0 ? 0 : done; i < count; i++) crash_write_raw_frame(frames[i]);
}

}  // namespace

void crash_handler(int signal_number, siginfo_t* info, void* context) {
  long self = syscall(SYS_gettid);
  long expected = 0;
  if (!crash_owner_thread.compare_exchange_strong(expected, self)) {
    // A fault inside the report ends the process at once; another thread
    // that faults meanwhile waits for the first report to end the process.
    if (expected == self) {
      crash_reset_signals();
      raise(signal_number);
      return;
    }
    for (;;) pause();
  }
  int saved_errno = errno;
  // A standard error whose reader has gone must not end the process by
  // SIGPIPE in place of the signal being reported.
  signal(SIGPIPE, SIG_IGN);
  uintptr_t pc = crash_context_pc(context);
  crash_write_header(signal_number, info, pc);
  crash_report_frames(pc);

  // The signal is blocked while this runs; it is taken with the default
  // action as soon as the handler returns (a core dump where enabled).
  crash_reset_signals();
  raise(signal_number);
  errno = saved_errno;
}

void crash_handler_install() {
  if (crash_installed) return;
  // The unwinder loads itself on its first use; do that now, not in a handler.
  void* warm[4];
  backtrace(warm, 4);

  void* page = mmap(nullptr, sizeof(crash_shared_page), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return;
  crash_shared = static_cast<crash_shared_page*>(page);

  // Its own stack, so that a stack overflow is reported too.
  void* stack = mmap(nullptr, crash_alt_stack_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack != MAP_FAILED) {
    stack_t alt{};
    alt.ss_sp = stack;
    alt.ss_size = crash_alt_stack_bytes;
    sigaltstack(&alt, nullptr);
  }

  struct sigaction action{};
  action.sa_sigaction = crash_handler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const crash_signal_name& s : crash_signals) sigaction(s.number, &action, nullptr);
  crash_installed = true;
}
