// The video pipe behind --record: ffmpeg runs as a child process and reads
// raw frames from its standard input.
#pragma once
#include <cstddef>

// Starts ffmpeg writing path; 0, or -1 when it cannot be started.
int output_pipe_open(const char* path);
// Writes one raw frame; a pipe whose reader has gone is reported once, with
// the write's error, and closed.
void output_pipe_write(const void* data, size_t size);
// Ends ffmpeg's input and waits for it to finish the file. 0, or -1 when
// ffmpeg failed at any point (reported once, with its exit status or the
// signal that ended it when nothing had shown the failure before).
int output_pipe_close();
