// Signals that end a run: the first ends it at the next frame boundary
// through the normal shutdown, so every output is complete; a second one
// ends the process at once.
#pragma once

// Hooks SIGINT, SIGTERM, SIGHUP and SIGQUIT, and ignores SIGPIPE and
// SIGXFSZ so that an output whose reader has gone, or that reaches the
// file-size limit, fails like any other output instead of ending the
// process.
void runtime_install_run_signals();

// The number of the first stop signal taken, or 0.
int runtime_stop_signal();

// The signal's name ("SIGINT"), or "signal".
const char* runtime_signal_name(int signal_number);
