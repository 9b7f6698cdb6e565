"""Fix tiles, sprite tiles and the zoom table of the test ROM set, in the
board's own packed formats."""

from font5x7 import glyph

# Byte offset within a fix tile of each pair of columns (0-1, 2-3, 4-5, 6-7).
FIX_COLUMN_GROUP = (16, 24, 0, 8)


def fix_tile(pixels):
    """pixels: 8 rows of 8 pens -> 32 bytes."""
    out = bytearray(32)
    for y in range(8):
        for pair in range(4):
            left = pixels[y][pair * 2] & 15
            right = pixels[y][pair * 2 + 1] & 15
            out[FIX_COLUMN_GROUP[pair] + y] = left | (right << 4)
    return out


def glyph_pixels(ch, pen, shadow):
    rows = glyph(ch)
    px = [[0] * 8 for _ in range(8)]
    for y, bits in enumerate(rows):
        for x in range(5):
            if bits & (0x10 >> x):
                px[y][x + 1] = pen
                if px[y + 1][x + 2] == 0:
                    px[y + 1][x + 2] = shadow
    # A shadow pixel never hides the character itself.
    for y, bits in enumerate(rows):
        for x in range(5):
            if bits & (0x10 >> x):
                px[y][x + 1] = pen
    return px


def fix_rom(pen, shadow, size):
    """Tile n is ASCII character n; 0x7F and 0x80-0x8F are solid blocks of
    pen 1 and of pens 0-15; everything else is blank."""
    rom = bytearray(size)
    for code in range(0x20, 0x7F):
        rom[code * 32:code * 32 + 32] = fix_tile(glyph_pixels(chr(code), pen, shadow))
    rom[0x7F * 32:0x80 * 32] = fix_tile([[pen] * 8 for _ in range(8)])
    for p in range(16):
        t = 0x80 + p
        rom[t * 32:t * 32 + 32] = fix_tile([[p] * 8 for _ in range(8)])
    return rom


def sprite_tile(pixels):
    """pixels: 16 rows of 16 pens -> 128 bytes (right half first)."""
    out = bytearray(128)
    for y in range(16):
        for half, base in ((1, 0), (0, 64)):
            b = [0, 0, 0, 0]
            for c in range(8):
                pen = pixels[y][half * 8 + c] & 15
                b[0] |= (pen & 1) << c
                b[2] |= ((pen >> 1) & 1) << c
                b[1] |= ((pen >> 2) & 1) << c
                b[3] |= ((pen >> 3) & 1) << c
            out[base + 4 * y:base + 4 * y + 4] = bytes(b)
    return out


def blank():
    return [[0] * 16 for _ in range(16)]


def arrow():
    """An arrow pointing up, bent to the right at its head: no symmetry, so
    every flip is visible."""
    px = blank()
    for y in range(3, 15):
        px[y][7] = px[y][8] = 1
    for i in range(6):
        px[1 + i][8 + i] = 2
        px[1 + i][7 - i // 2] = 3
    px[14][3:13] = [4] * 10
    return px


def ball():
    px = blank()
    for y in range(16):
        for x in range(16):
            d2 = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if d2 < 56:
                px[y][x] = 1 + min(14, int(d2 / 4))
    return px


def checker():
    return [[1 + (((x >> 2) ^ (y >> 2)) & 1) for x in range(16)] for y in range(16)]


def ring():
    px = blank()
    for y in range(16):
        for x in range(16):
            d2 = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if 20 < d2 < 50:
                px[y][x] = 5
    return px


def digit_tile(ch, pen, back):
    """A character drawn twice its size on a filled square."""
    px = [[back] * 16 for _ in range(16)]
    rows = glyph(ch)
    for y, bits in enumerate(rows):
        for x in range(5):
            if bits & (0x10 >> x):
                for dy in range(2):
                    for dx in range(2):
                        px[1 + y * 2 + dy][3 + x * 2 + dx] = pen
    return px


def stripe(i):
    px = blank()
    pen = 1 + i % 15
    for y in range(16):
        for x in range(2, 14):
            px[y][x] = pen if y < 14 else 15
    return px


def ship():
    px = blank()
    for y in range(16):
        w = y // 2
        for x in range(8 - w, 8 + w):
            px[y][x] = 6 if abs(x - 7.5) < 2 else 7
    return px


# Tile numbers the cartridge uses (see cart/cart.h).
TILE_ARROW, TILE_BALL, TILE_CHECKER, TILE_RING = 1, 2, 3, 4
TILE_ANIM8 = 8      # 8 tiles: digits 0-7
TILE_ANIM4 = 16     # 4 tiles: letters A-D
TILE_STRIPE = 32    # 32 tiles: the tall column
TILE_SHIP = 1536    # lives in the fourth file pair


def sprite_region(size):
    tiles = {TILE_ARROW: arrow(), TILE_BALL: ball(), TILE_CHECKER: checker(), TILE_RING: ring(),
             TILE_SHIP: ship()}
    for i in range(8):
        tiles[TILE_ANIM8 + i] = digit_tile(str(i), 1, 9)
    for i in range(4):
        tiles[TILE_ANIM4 + i] = digit_tile('ABCD'[i], 2, 10)
    for i in range(32):
        tiles[TILE_STRIPE + i] = stripe(i)
    region = bytearray(size)
    for n, px in tiles.items():
        region[n * 128:n * 128 + 128] = sprite_tile(px)
    return region


def split_pairs(region, files):
    """Even bytes to the even file of each pair, odd bytes to the odd file."""
    per_pair = len(region) // (files // 2)
    out = []
    for p in range(files // 2):
        chunk = region[p * per_pair:(p + 1) * per_pair]
        out.append(bytes(chunk[0::2]))
        out.append(bytes(chunk[1::2]))
    return out


def zoom_table():
    """Row g shows the 256 lines of a sprite's upper half in g + 1 lines;
    the lines past g point at slot 15, row 15, which the cartridge keeps
    blank."""
    table = bytearray(65536)
    for g in range(256):
        for h in range(256):
            table[g * 256 + h] = (h * 256) // (g + 1) if h <= g else 0xFF
    return table
