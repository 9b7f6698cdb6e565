// Stop signals, SIGPIPE and SIGXFSZ for the whole process: start-up and run.
#include "core/run_signals.h"
#include <unistd.h>
#include <csignal>
#include <ctime>

namespace {

struct stop_signal_name {
  int number;
  const char* name;
};
constexpr stop_signal_name stop_signals[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};

// After a stop, the main thread is interrupted this often until it has
// seen the stop: a blocking call entered just after the flag was tested
// (or restarted, or waiting in a thread the stop did not reach) fails with
// EINTR within one period, so no stop is ever lost in a wait.
constexpr long stop_nudge_nanoseconds = 20 * 1000 * 1000;
constexpr int stop_nudge_signal = SIGALRM;

volatile sig_atomic_t stop_signal_taken = 0;
timer_t stop_nudge_timer;
bool stop_nudge_ready = false;

void set_nudge(long nanoseconds) {
  if (!stop_nudge_ready) return;
  itimerspec period{};
  period.it_interval.tv_nsec = nanoseconds;
  period.it_value.tv_nsec = nanoseconds;
  timer_settime(stop_nudge_timer, 0, &period, nullptr);  // async-signal-safe
}

void on_stop_signal(int signal_number) {
  if (stop_signal_taken == 0) {
    stop_signal_taken = signal_number;
    set_nudge(stop_nudge_nanoseconds);
    return;
  }
  // The user insists: end now, by the signal's own default action.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Its only work is to interrupt the call the main thread is blocked in.
void on_stop_nudge(int) {}

// A timer that signals the main thread itself: a process-wide signal may
// land in another thread (an audio library's) and leave the wait alone.
void make_nudge_timer() {
  struct sigaction nudge{};
  nudge.sa_handler = on_stop_nudge;
  nudge.sa_flags = 0;  // never SA_RESTART: interrupting is its job
  sigemptyset(&nudge.sa_mask);
  sigaction(stop_nudge_signal, &nudge, nullptr);
  if (stop_nudge_ready) return;
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = stop_nudge_signal;
  event._sigev_un._tid = gettid();
  stop_nudge_ready = timer_create(CLOCK_MONOTONIC, &event, &stop_nudge_timer) == 0;
}

}  // namespace

void runtime_install_run_signals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);  // a write past the file-size limit fails with EFBIG instead
  make_nudge_timer();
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
  // The run goes on to the frame boundary: the stop itself interrupts no
  // call (the nudges still end a wait that would hold the boundary off).
  for (const stop_signal_name& s : stop_signals) {
    struct sigaction action;
    if (sigaction(s.number, nullptr, &action) != 0 || action.sa_handler != on_stop_signal) continue;
    action.sa_flags |= SA_RESTART;
    sigaction(s.number, &action, nullptr);
  }
}

int runtime_stop_signal() { return stop_signal_taken; }

void runtime_stop_seen() { set_nudge(0); }

const char* runtime_signal_name(int signal_number) {
  for (const stop_signal_name& s : stop_signals)
    if (s.number == signal_number) return s.name;
  return "signal";
}
