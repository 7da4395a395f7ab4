#!/usr/bin/env python3
"""Draws the program's custom icon strip, data/custom_image_list.bmp: a 16-bit bitmap whose top 32
rows hold the 32x32 icons side by side and whose 16 rows below hold the 16x16 icons in the left
half. Magenta is transparent. Icons: 0-2 overlays (shared, shortcut, locked), 3 removable drive,
4 other drive, 5 optical drive, 6 folder, 7 file, 8-16 the default groups (programs, archives,
documents, pictures, music, video, web files, programming, temporary files).

    scripts/make_icon_strip.py data/custom_image_list.bmp
"""
import math
import struct
import sys

MAGENTA = (255, 0, 255)
N = 17


def canvas():
    return [[MAGENTA] * 32 for _ in range(32)]


def rect(c, x0, y0, x1, y1, col):
    for y in range(max(0, y0), min(32, y1)):
        for x in range(max(0, x0), min(32, x1)):
            c[y][x] = col


def frame(c, x0, y0, x1, y1, col):
    rect(c, x0, y0, x1, y0 + 1, col)
    rect(c, x0, y1 - 1, x1, y1, col)
    rect(c, x0, y0, x0 + 1, y1, col)
    rect(c, x1 - 1, y0, x1, y1, col)


def disc(c, cx, cy, r, col):
    for y in range(32):
        for x in range(32):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                c[y][x] = col


def line(c, x0, y0, x1, y1, col, w=1.5):
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 3) + 1
    for i in range(steps + 1):
        t = i / steps
        disc(c, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, w, col)


def page(c, fill=(255, 255, 255), ink=(90, 90, 90)):
    rect(c, 7, 3, 25, 29, fill)
    frame(c, 7, 3, 25, 29, ink)
    rect(c, 20, 3, 25, 8, MAGENTA)
    line(c, 20, 3, 20, 8, ink, 0.6)
    line(c, 20, 8, 25, 8, ink, 0.6)
    line(c, 20, 3, 25, 8, ink, 0.6)


def badge(c, col, letter_fn):
    page(c)
    rect(c, 4, 16, 22, 28, col)
    frame(c, 4, 16, 22, 28, (40, 40, 40))
    letter_fn(c)


def folder(c):
    rect(c, 3, 7, 14, 11, (200, 150, 40))
    rect(c, 3, 10, 29, 27, (240, 190, 60))
    frame(c, 3, 10, 29, 27, (160, 110, 20))
    rect(c, 4, 14, 28, 15, (255, 220, 120))


def drive(c, col):
    rect(c, 3, 11, 29, 23, (200, 200, 205))
    frame(c, 3, 11, 29, 23, (90, 90, 100))
    rect(c, 6, 18, 20, 20, (120, 120, 130))
    disc(c, 25, 19, 1.6, col)


def optical(c):
    disc(c, 16, 16, 13, (200, 200, 215))
    disc(c, 16, 16, 12, (170, 210, 240))
    disc(c, 16, 16, 4, (255, 255, 255))
    disc(c, 16, 16, 2, MAGENTA)


def icons():
    out = []
    # 0 shared: a hand-like blue cup at the bottom left
    c = canvas(); rect(c, 0, 24, 12, 32, (40, 90, 200)); rect(c, 2, 20, 10, 24, (40, 90, 200)); out.append(c)
    # 1 shortcut: a white box with a curved arrow at the bottom left
    c = canvas(); rect(c, 0, 20, 12, 32, (255, 255, 255)); frame(c, 0, 20, 12, 32, (0, 0, 0))
    line(c, 3, 29, 8, 24, (0, 0, 0), 1.0); line(c, 5, 24, 8, 24, (0, 0, 0), 0.8); line(c, 8, 24, 8, 27, (0, 0, 0), 0.8)
    out.append(c)
    # 2 locked: a small padlock
    c = canvas(); rect(c, 1, 24, 11, 32, (200, 160, 40)); frame(c, 3, 19, 9, 25, (90, 90, 90)); out.append(c)
    c = canvas(); drive(c, (60, 200, 60)); rect(c, 12, 7, 20, 11, (90, 90, 100)); out.append(c)  # 3 removable
    c = canvas(); drive(c, (60, 200, 60)); out.append(c)  # 4 other drive
    c = canvas(); optical(c); out.append(c)  # 5 optical
    c = canvas(); folder(c); out.append(c)  # 6 folder
    c = canvas(); page(c); [rect(c, 10, y, 22, y + 1, (160, 160, 160)) for y in (12, 16, 20, 24)]; out.append(c)  # 7 file
    # 8 programs: a window
    c = canvas(); rect(c, 3, 6, 29, 26, (255, 255, 255)); rect(c, 3, 6, 29, 10, (127, 0, 255)); frame(c, 3, 6, 29, 26, (60, 0, 130)); out.append(c)
    # 9 archives: a box with a zip
    c = canvas(); rect(c, 5, 5, 27, 28, (255, 120, 255)); frame(c, 5, 5, 27, 28, (140, 0, 140))
    [rect(c, 15, y, 17, y + 2, (60, 60, 60)) for y in range(6, 22, 4)]; rect(c, 13, 21, 19, 26, (60, 60, 60)); out.append(c)
    # 10 documents: lines in teal
    c = canvas(); page(c); [rect(c, 10, y, 22, y + 2, (0, 128, 128)) for y in (11, 15, 19, 23)]; out.append(c)
    # 11 pictures: a landscape
    c = canvas(); rect(c, 3, 6, 29, 26, (150, 200, 255)); rect(c, 3, 18, 29, 26, (35, 142, 35)); disc(c, 22, 11, 3, (255, 210, 0))
    line(c, 5, 20, 12, 13, (20, 100, 20), 1.5); line(c, 12, 13, 18, 20, (20, 100, 20), 1.5); frame(c, 3, 6, 29, 26, (60, 60, 60)); out.append(c)
    # 12 music: a note
    c = canvas(); disc(c, 11, 24, 4, (166, 128, 100)); rect(c, 14, 6, 16, 24, (120, 80, 50)); line(c, 15, 7, 23, 11, (120, 80, 50), 1.3); out.append(c)
    # 13 video: a film strip
    c = canvas(); rect(c, 4, 7, 28, 25, (228, 120, 51)); frame(c, 4, 7, 28, 25, (120, 50, 10))
    [rect(c, x, 9, x + 2, 11, (255, 255, 255)) for x in range(6, 27, 4)]; [rect(c, x, 21, x + 2, 23, (255, 255, 255)) for x in range(6, 27, 4)]
    rect(c, 13, 13, 19, 19, (255, 240, 200)); out.append(c)
    # 14 web: a globe
    c = canvas(); disc(c, 16, 16, 12, (119, 174, 113)); disc(c, 16, 16, 10, (170, 220, 255))
    rect(c, 5, 15, 27, 17, (60, 120, 60)); rect(c, 15, 5, 17, 27, (60, 120, 60)); out.append(c)
    # 15 programming: braces
    c = canvas(); page(c); line(c, 13, 11, 10, 16, (77, 77, 255), 1.2); line(c, 10, 16, 13, 21, (77, 77, 255), 1.2)
    line(c, 19, 11, 22, 16, (77, 77, 255), 1.2); line(c, 22, 16, 19, 21, (77, 77, 255), 1.2); out.append(c)
    # 16 temporary: a grey page with a clock
    c = canvas(); page(c, (230, 230, 230)); disc(c, 16, 18, 6, (102, 102, 102)); disc(c, 16, 18, 5, (255, 255, 255))
    line(c, 16, 18, 16, 14, (0, 0, 0), 0.7); line(c, 16, 18, 19, 18, (0, 0, 0), 0.7); out.append(c)
    assert len(out) == N
    return out


def small(c):
    # 2x2 blocks: the majority colour, transparent when two or more are magenta.
    s = [[MAGENTA] * 16 for _ in range(16)]
    for y in range(16):
        for x in range(16):
            px = [c[2 * y][2 * x], c[2 * y][2 * x + 1], c[2 * y + 1][2 * x], c[2 * y + 1][2 * x + 1]]
            solid = [p for p in px if p != MAGENTA]
            if len(solid) >= 2:
                s[y][x] = tuple(sum(p[i] for p in solid) // len(solid) for i in range(3))
    return s


def main(path):
    big = icons()
    width = 32 * N
    height = 48
    rows = [[MAGENTA] * width for _ in range(height)]
    for i, c in enumerate(big):
        for y in range(32):
            rows[y][32 * i:32 * i + 32] = c[y]
        s = small(c)
        for y in range(16):
            rows[32 + y][16 * i:16 * i + 16] = s[y]
    stride = (width * 2 + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(height)):  # bottom-up
        line_bytes = bytearray()
        for (r, g, b) in rows[y]:
            v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)
            line_bytes += struct.pack('<H', v)
        line_bytes += b'\0' * (stride - len(line_bytes))
        pixels += line_bytes
    header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 16, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'data/custom_image_list.bmp')
