// Signals that end a run: the first ends it at the next frame boundary
// through the normal shutdown, so every output is complete; a second one
// ends the process at once. During start-up the first one ends the
// start-up: between its steps, or by interrupting a step's wait. Until the
// program has seen it, every blocking call of the main thread is
// interrupted (EINTR) within a fiftieth of a second, so no wait can hold
// the stop off, however late in front of the call the stop came.
#pragma once

// Hooks SIGINT, SIGTERM, SIGHUP and SIGQUIT for start-up, where they
// interrupt blocking calls (EINTR), and ignores SIGPIPE and SIGXFSZ so
// that an output whose reader has gone, or that reaches the file-size
// limit, fails like any other output instead of ending the
// process.
void runtime_install_run_signals();

// Start-up is over: from here on the hooked signals restart blocking
// calls, and the frame loop notices a stop at the next frame boundary.
void runtime_signals_enter_run();

// The number of the first stop signal taken, or 0.
int runtime_stop_signal();

// The program acts on the stop now (it ends the start-up, or the frame
// loop ends at its boundary): blocking calls are no longer interrupted, so
// the outputs are closed and completed as at any end.
void runtime_stop_seen();

// The signal's name ("SIGINT"), or "signal".
const char* runtime_signal_name(int signal_number);
