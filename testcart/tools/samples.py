"""ADPCM-A and ADPCM-B encoders for the test samples. Each encoder runs the
chip's decoder beside itself and picks, sample by sample, the nibble whose
decoded value lands closest to the wanted one, so the decoder tracks the
wave whatever its rounding details."""

import math

ADPCMA_STEPS = (16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
                107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449,
                494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552)
ADPCMA_INDEX_MOVE = (-1, -1, -1, -1, 2, 5, 7, 9)
ADPCMB_STEP_SCALE = (57, 57, 57, 57, 77, 102, 128, 153)


def _pack(nibbles):
    if len(nibbles) % 2:
        nibbles.append(0)
    return bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles), 2))


def _encode(wave, low, high, state, step_of, advance):
    """Shared by both chips: a nibble moves the accumulator by
    (2 x magnitude + 1) x step / 8 (bit 3 the sign), clamped to the chip's
    range; the step then follows the chip's own rule."""
    acc, out = 0, []
    for want in wave:
        best = None
        for nib in range(16):
            diff = ((2 * (nib & 7) + 1) * step_of(state)) >> 3
            val = max(low, min(high, acc - diff if nib & 8 else acc + diff))
            if best is None or abs(val - want) < best[0]:
                best = (abs(val - want), nib, val)
        _, nib, acc = best
        state = advance(state, nib)
        out.append(nib)
    return _pack(out)


def encode_adpcma(wave):
    """wave: values in -2048..2047 (12-bit); first nibble in the high half."""
    return _encode(wave, -2048, 2047, 0, lambda index: ADPCMA_STEPS[index],
                   lambda index, nib: max(0, min(48, index + ADPCMA_INDEX_MOVE[nib & 7])))


def encode_adpcmb(wave):
    """wave: values in -32768..32767; first nibble in the high half."""
    return _encode(wave, -32768, 32767, 127, lambda step: step,
                   lambda step, nib: max(127, min(24576, (step * ADPCMB_STEP_SCALE[nib & 7]) >> 6)))


def tone(rate, freq, seconds, amplitude):
    """A sine that fades out over its length."""
    n = int(rate * seconds)
    return [int(amplitude * (1 - i / n) * math.sin(2 * math.pi * freq * i / rate)) for i in range(n)]


def pad256(data):
    """Sample ends are given in 256-byte units: fill with silence."""
    return data + bytes((-len(data)) % 256)
