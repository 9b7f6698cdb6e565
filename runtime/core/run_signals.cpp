// Stop signals, SIGPIPE and SIGXFSZ for the whole process: start-up and run.
#include "core/run_signals.h"
#include <csignal>

namespace {

struct stop_signal_name {
  int number;
  const char* name;
};
constexpr stop_signal_name stop_signals[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};

volatile sig_atomic_t stop_signal_taken = 0;

void on_stop_signal(int signal_number) {
  if (stop_signal_taken == 0) {
    stop_signal_taken = signal_number;
    return;
  }
  // The user insists: end now, by the signal's own default action.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void runtime_install_run_signals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);  // a write past the file-size limit fails with EFBIG instead
  struct sigaction action{};
  action.sa_handler = on_stop_signal;
  // No SA_RESTART while starting: a stop must end a wait for a FIFO's other
  // end or a slow pipe's data, so the blocked call fails with EINTR.
  action.sa_flags = 0;
  sigemptyset(&action.sa_mask);
  for (const stop_signal_name& s : stop_signals) sigaddset(&action.sa_mask, s.number);
  for (const stop_signal_name& s : stop_signals) sigaction(s.number, &action, nullptr);
}

void runtime_signals_enter_run() {
  // The run goes on to the frame boundary: no call may fail with EINTR.
  for (const stop_signal_name& s : stop_signals) {
    struct sigaction action;
    if (sigaction(s.number, nullptr, &action) != 0 || action.sa_handler != on_stop_signal) continue;
    action.sa_flags |= SA_RESTART;
    sigaction(s.number, &action, nullptr);
  }
}

int runtime_stop_signal() { return stop_signal_taken; }

const char* runtime_signal_name(int signal_number) {
  for (const stop_signal_name& s : stop_signals)
    if (s.number == signal_number) return s.name;
  return "signal";
}
