// Outputs of a run: window, ffmpeg pipe, WAV file and PNG screenshots.
// The frame loop reaches the window and every output file only through
// these functions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "host/input_state.h"
#include "sound/sound.h"

// Opens the window unless headless. 0 or -1 (after an "error: " line).
int output_init(const char* title, int scale, int fullscreen, int headless);
// Starts ffmpeg, which replaces the file at path with the video. 0 or -1
// (after an "error: " line).
int output_record(const char* path);
// Hands the previous frame (null for none) to the pipe and the window;
// false when the user asked to quit.
bool output_frame(const uint32_t* frame, input_state* input);
// Creates the WAV file. 0, or -1 after an "error: " line; -1 without a word
// and errno EINTR when a signal interrupted the wait for a FIFO's reader.
int wav_open(const char* path);
void output_set_mute();
void output_audio(const audio_frame* frames, size_t count);
// Closes the pipe (waiting for ffmpeg), completes the WAV header, ends the
// window. 0, or -1 when the video or the WAV file failed during the run
// (each failure has been reported once).
int output_close();
// Closes the pipe and completes the WAV file only, leaving the window
// alone: for a process that ends while its display is gone.
int output_close_files();
// Pixels are 0xFFRRGGBB, rows top to bottom. 0, or -1 with errno saying
// why and no file left behind.
int png_write(const char* path, const uint32_t* pixels, int width, int height);
void png_write_chunk(FILE* file, const char* type, const uint8_t* data, uint32_t length);
