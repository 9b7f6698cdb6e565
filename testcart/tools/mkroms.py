#!/usr/bin/env python3
"""Builds the whole test ROM set into one directory from the assembled
programs and the generated graphics and samples, and checks every image's
size: any mismatch ends the build with an error."""

import argparse
import os
import sys

import gfx
import samples

KB = 1024
SYS_MAIN, SYS_FIX, SYS_SND, SYS_ZOOM = "sys-main.bin", "sys-fix.bin", "sys-snd.bin", "sys-zoom.bin"
CART_PROG, CART_FIX, CART_SND = "testcart-prog.bin", "testcart-fix.bin", "testcart-snd.bin"
CART_GFX = ["testcart-gfx%d.bin" % i for i in range(1, 9)]
CART_PCM = ["testcart-pcm%d.bin" % i for i in range(1, 5)]

SIZES = {SYS_MAIN: 128 * KB, SYS_FIX: 128 * KB, SYS_SND: 128 * KB, SYS_ZOOM: 64 * KB,
         CART_PROG: 2048 * KB, CART_FIX: 128 * KB, CART_SND: 128 * KB}
SIZES.update({name: 32 * KB for name in CART_GFX})
SIZES.update({name: 16 * KB for name in CART_PCM})

# Where the samples sit in the concatenated sample ROMs (the Z80 program
# names the same addresses in 256-byte units).
PCM_A1_AT, PCM_A1_LEN = 0x0000, 0x0C00   # ADPCM-A, in the first file
PCM_B_AT, PCM_B_LEN = 0x4000, 0x1800     # ADPCM-B, in the second file
PCM_A2_AT, PCM_A2_LEN = 0xC000, 0x0800   # ADPCM-A, in the fourth file


def fail(message):
    sys.stderr.write("mkroms: error: %s\n" % message)
    sys.exit(1)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def swap16(data):
    out = bytearray(data)
    out[0::2], out[1::2] = data[1::2], data[0::2]
    return bytes(out)


def fit(name, data, fill=0xFF):
    """Pads a program to its image size; one that does not fit is an error."""
    if len(data) > SIZES[name]:
        fail("%s: %d bytes do not fit in %d" % (name, len(data), SIZES[name]))
    return bytes(data) + bytes([fill]) * (SIZES[name] - len(data))


def program_file(region):
    """The region's two megabytes go into the file in the opposite order,
    each word byte-swapped, as the cartridge's layout reads them back."""
    region = fit(CART_PROG, region)
    return swap16(region[0x100000:] + region[:0x100000])


def sound_program(main, pieces):
    image = bytearray(fit(CART_SND, main))
    for path, offset in pieces:
        data = read(path)
        if len(data) > 0 and offset < len(main):
            fail("sound bank piece %s at 0x%X overlaps the main program" % (path, offset))
        image[offset:offset + len(data)] = data
    return bytes(image[:SIZES[CART_SND]])


def sample_roms():
    blob = bytearray(len(CART_PCM) * 16 * KB)
    wave_a1 = samples.tone(18500, 440, PCM_A1_LEN * 2 / 18500, 1800)
    wave_b = samples.tone(18500, 660, PCM_B_LEN * 2 / 18500, 24000)
    wave_a2 = samples.tone(18500, 880, PCM_A2_LEN * 2 / 18500, 1800)
    for at, length, data in ((PCM_A1_AT, PCM_A1_LEN, samples.encode_adpcma(wave_a1)),
                             (PCM_B_AT, PCM_B_LEN, samples.encode_adpcmb(wave_b)),
                             (PCM_A2_AT, PCM_A2_LEN, samples.encode_adpcma(wave_a2))):
        data = samples.pad256(data)[:length]
        blob[at:at + len(data)] = data
    return [bytes(blob[i * 16 * KB:(i + 1) * 16 * KB]) for i in range(len(CART_PCM))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--sys-main", required=True)
    ap.add_argument("--sys-snd", required=True)
    ap.add_argument("--cart-prog", required=True)
    ap.add_argument("--cart-snd", required=True)
    ap.add_argument("--cart-snd-piece", action="append", default=[], help="FILE@OFFSET")
    args = ap.parse_args()

    pieces = []
    for spec in args.cart_snd_piece:
        path, _, offset = spec.rpartition("@")
        pieces.append((path, int(offset, 0)))

    images = {
        SYS_MAIN: swap16(fit(SYS_MAIN, read(args.sys_main))),
        SYS_FIX: gfx.fix_rom(1, 2, SIZES[SYS_FIX]),
        SYS_SND: fit(SYS_SND, read(args.sys_snd)),
        SYS_ZOOM: gfx.zoom_table(),
        CART_PROG: program_file(read(args.cart_prog)),
        CART_FIX: gfx.fix_rom(3, 2, SIZES[CART_FIX]),
        CART_SND: sound_program(read(args.cart_snd), pieces),
    }
    gfx_files = gfx.split_pairs(gfx.sprite_region(len(CART_GFX) * 32 * KB), len(CART_GFX))
    images.update(zip(CART_GFX, gfx_files))
    images.update(zip(CART_PCM, sample_roms()))

    os.makedirs(args.out, exist_ok=True)
    for name, data in images.items():
        if len(data) != SIZES[name]:
            fail("%s is %d bytes, expected %d" % (name, len(data), SIZES[name]))
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)
    # Read back: a short write is as bad as a wrong size.
    for name in images:
        size = os.path.getsize(os.path.join(args.out, name))
        if size != SIZES[name]:
            fail("%s was written with %d bytes, expected %d" % (name, size, SIZES[name]))


if __name__ == "__main__":
    main()
