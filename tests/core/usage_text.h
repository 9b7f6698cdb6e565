// The usage text's option lines, as the program must print them after its
// first line, "usage: NAME [options]".
#pragma once

// Holds the option lines as one string, joined from adjacent literals with nothing put between
// them, so each piece carries its own newline. The columns are plain spaces and count in an exact
// comparison. Being inline, the array can be included by several test sources; its sizeof is one
// more than the text's length, for the closing null.
inline const char expected_usage_options[] =
    "  --rom-path DIR        game ROM files (default: roms)\n"
    "  --bios-path DIR       system ROM files (default: the ROM path)\n"
    "  --bios FILE           system ROM (default: sys-main.bin, ZRV Asia/Europe)\n"
    "  --headless            no window; run as fast as possible\n"
    "  --record FILE.mp4     pipe frames to ffmpeg\n"
    "  --frames N            stop after N frames\n"
    "  --screenshot N:FILE   save frame N as PNG (repeatable)\n"
    "  --input FILE          scripted input (see docs/running.md)\n"
    "  --interp              run everything in the interpreter\n"
    "  --verify              re-run every recompiled block in the interpreter and compare\n"
    "  --dump-misses FILE    write interpreted entry points for the recompiler\n"
    "  --scale N             window scale (default 3)\n"
    "  --fullscreen          fullscreen, 4:3 letterboxed\n"
    "  --wav FILE            write the audio to a WAV file\n"
    "  --mute                no sound from the window\n";
