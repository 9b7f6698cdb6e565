// Outputs of a run: window, ffmpeg pipe, WAV file and PNG screenshots.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "core/input.h"
#include "sound/sound.h"

int output_init(const char* title, int scale, int fullscreen, int headless, const char* record_path);
bool output_frame(const uint32_t* frame, input_state* input);
int wav_open(const char* path);
void output_set_mute();
void output_audio(const audio_frame* frames, size_t count);
void output_close();
int png_write(const char* path, const uint32_t* pixels, int width, int height);
void png_write_chunk(FILE* file, const char* type, const uint8_t* data, uint32_t length);
