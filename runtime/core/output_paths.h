// The command line's output files judged against each other and against
// the files the run reads, before anything is read or written.
#pragma once
#include "core/game_layout.h"
#include "core/runtime_options.h"

// Refuses outputs of different kinds (--record, --screenshot, --dump-misses,
// --wav) that name one file, and an output that names a file the run reads
// (a ROM file of the layout, the --input script): the later writer would
// destroy what the earlier one wrote or what the run needs. Several
// screenshots may share a file; a character device (/dev/null) may take
// any number of outputs. 0, or -1 after "error: A and B both name FILE".
int runtime_check_output_paths(const runtime_options* options, const game_layout* layout);
