// The command line's output files judged against each other and against
// the files the run reads, before anything is read or written.
#pragma once
#include "core/game_layout.h"
#include "core/runtime_options.h"

// Refuses outputs of different kinds (--record, --screenshot, --dump-misses,
// --wav) that name one file, and an output that names a file the run reads
// (a ROM file of the layout, the --input script): the later writer would
// destroy what the earlier one wrote or what the run needs. Several
// screenshots may share a file. A character device (/dev/null) clashes with
// nothing here, since it keeps nothing to destroy; whether an output can
// write to one is that output's own affair: --wav and --screenshot can,
// --dump-misses refuses anything but a regular file, and ffmpeg finds no
// video format for /dev/null. 0, or -1 after "error: A and B both name FILE".
// Refused first: a --record name holding a frame-number pattern ("%d"),
// which ffmpeg would fill in to write other files than the one named
// (-1 after "error: --record FILE: ...").
int runtime_check_output_paths(const runtime_options* options, const game_layout* layout);
