#!/usr/bin/python3
"""Makes the slider test fixtures with ImageMagick.

usage: make_progress_fixtures.py OUT_DIR

  strip.bmp   a synthetic skin strip, 14 rows: caps of 4 columns, middles of 8 (one colour per
              row), four thumb frames of 12 with magenta corners, a buffer column at x 72
  wide.bmp    the same with middles 120 columns wide whose colours change along x (Style 3)
  cases.txt   one drawing case a line: name strip style width value max hcvalue kind x showthumb
  expected_<name>.bmp
              the bar ImageMagick composes from the strip for that case: pieces cropped and
              sampled to their rectangles, the thumb frame composited with magenta transparent

The rectangles follow the slider's rules in twips (15 to a pixel; margins of 2 pixels; thumb place
in single precision) and the forms runtime's conversion to pixels (nearest, halves to even).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport"))
from fixture_tools import convert_run  # noqa: E402

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
HEIGHT = 14
BACKGROUND = "#203040"
MAGENTA = (255, 0, 255)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def to_px(units):
    # Canvas::ToPixels: a float divided by 15, to the nearest (halves to even)
    return int(round(f32(f32(units) / 15)))


jobs = []  # convert's, run together


# ---------------------------------------------------------------- strips

def thumb_pixel(frame, dx, dy):
    corner = min(dx, 11 - dx) + min(dy, HEIGHT - 1 - dy)
    if corner < 3:
        return MAGENTA
    # green never 0, so no frame pixel is magenta
    base = [(250, 250, 250), (255, 200, 0), (0, 160, 255), (128, 128, 128)][frame]
    return (base[0] ^ (16 * (dx % 4)), base[1] - 7 * dy, base[2] ^ (8 * (dx % 2)))


def make_strip(name, middle, middle_colour, unfilled_colour, buffer):
    width = 8 + 2 * middle + 48 + (1 if buffer else 0)
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(width):
            if x < 4:
                c = (40 + 30 * x, 200 - 10 * y, 90)
            elif x < 8:
                c = (200, 40 + 30 * (x - 4), 60 + 10 * y)
            elif x < 8 + middle:
                c = middle_colour(x - 8, y)
            elif x < 8 + 2 * middle:
                c = unfilled_colour(x - 8 - middle, y)
            elif x < 8 + 2 * middle + 48:
                dx = x - 8 - 2 * middle
                c = thumb_pixel(dx // 12, dx % 12, y)
            else:
                c = (240, 100 + 5 * y, 100)
            row.append(c)
        rows.append(row)
    ppm = os.path.join(out, name + ".ppm")
    with open(ppm, "w") as f:
        f.write("P3\n%d %d\n255\n" % (width, HEIGHT))
        for row in rows:
            f.write(" ".join("%d %d %d" % c for c in row) + "\n")
    jobs.append([ppm, "-type", "TrueColor", "BMP3:" + os.path.join(out, name + ".bmp")])
    return width


STRIPS = {
    # name: (middle width, buffer column)
    "strip": (8, True),
    "wide": (120, False),
}
make_strip("strip", 8, lambda x, y: (20 + 15 * y, 120, 220 - 10 * y), lambda x, y: (90, 90 + 8 * y, 40), True)
make_strip("wide", 120, lambda x, y: ((2 * x) % 256, 60 + 8 * y, 200), lambda x, y: (30, (2 * x + 7) % 256, 100 + 6 * y),
           False)
convert_run(jobs)
for name in ("strip", "wide"):
    os.remove(os.path.join(out, name + ".ppm"))
jobs.clear()

# ---------------------------------------------------------------- cases

L = R = 60       # 4-pixel caps
T = 180          # 12-pixel thumb frames: 48 * 15 / 4
BL = BR = 30     # Bite_LP, Bite_RP 2
CASES = [
    # name, strip, style, width px, value, max, hcvalue, kind, x px, thumb shown
    ("s2_v0", "strip", 2, 100, 0, 100, 0, "set", 0, 1),
    ("s2_v37_hc60", "strip", 2, 100, 37, 100, 60, "set", 0, 1),
    ("s2_v80_hc50", "strip", 2, 100, 80, 100, 50, "set", 0, 1),
    ("s2_v100", "strip", 2, 100, 100, 100, 0, "set", 0, 1),
    ("s2_above_max", "strip", 2, 100, 150, 100, 0, "set", 0, 1),
    ("s2_max0", "strip", 2, 100, 5, 0, 0, "set", 0, 1),
    ("s2_v50", "strip", 2, 100, 50, 100, 0, "set", 0, 1),
    ("s2_hover", "strip", 2, 100, 50, 100, 0, "hover", 50, 1),
    ("s2_press", "strip", 2, 100, 10, 100, 30, "press", 70, 1),
    ("s2_disabled", "strip", 2, 100, 60, 100, 0, "disabled", 0, 1),
    ("s2_no_thumb", "strip", 2, 100, 40, 100, 0, "set", 0, 0),
    ("s2_wide_bar", "strip", 2, 333, 71, 500, 90, "set", 0, 1),
    ("s3_v30", "wide", 3, 110, 30, 100, 0, "set", 0, 1),
    ("s3_press", "wide", 3, 110, 90, 100, 0, "press", 20, 1),
    ("s3_v100", "wide", 3, 110, 100, 100, 0, "set", 0, 1),
]


def value_from_x(W, t, x, mx):
    track = W - t - L - R + BL + BR
    v = (x - t / 2 - L + BL) * mx / track
    if v > mx:
        v = mx
    if v < 0:
        v = 0
    return int(round(v))


def expected(case):
    name, strip, style, wpx, value, mx, hc, kind, xpx, show = case
    middle = STRIPS[strip][0]
    src = os.path.join(out, strip + ".bmp")
    W, H = float(wpx * 15), float(HEIGHT * 15)
    t = T if show else 0
    if kind == "press":
        value = value_from_x(W, t, xpx * 15.0, mx)
    v = 0 if value <= 0 else min(value, mx)
    mx = 1 if mx < 0 else mx
    track = W - L - R - t + BL + BR
    along = 0.0 if mx == 0 else track * v / mx
    pos = f32(along + 0.1 + L + t / 2 - BL)
    thumb_left = f32(pos - f32(t / 2))
    state = {"set": 0, "press": 2, "disabled": 3}.get(kind, 0)
    if kind == "hover":
        last_x = xpx * 15.0
        state = 1 if thumb_left < last_x < thumb_left + T else 0

    cmd = ["-size", "%dx%d" % (wpx, HEIGHT), "xc:" + BACKGROUND]

    def piece(sx, sw, dx, dw, dh):
        if dw <= 0 or dh <= 0 or sw <= 0:
            return
        cmd.extend(["(", src, "-crop", "%dx%d+%d+0" % (sw, HEIGHT, sx), "+repage", "-sample", "%dx%d!" % (dw, dh),
                    ")", "-geometry", "+%d+0" % dx, "-composite"])

    if style == 2:
        h = to_px(H)
        piece(0, 4, 0, to_px(L), h)
        piece(4, 4, to_px(f32(W - R)), to_px(R), h)
        piece(8 + middle, middle, to_px(pos), to_px(f32(f32(W - pos) - R)), h)
        extent = f32(W * hc / 100)
        if extent > pos:
            piece(8 + 2 * middle + 48, 1, to_px(L), to_px(extent), h)
        piece(8, middle, to_px(L), to_px(f32(pos - L)), h)
    elif style == 3:
        at, w, h = int(round(pos / 15)), int(round(W / 15)), int(round(H / 15))
        right = min(at, middle)
        if right > 0:
            piece(8, right, 0, right, min(h, HEIGHT))
        left, right = max(at, 0), min(w, middle)
        if right > left:
            piece(8 + middle + left, right - left, left, right - left, min(h, HEIGHT))
    if show:
        frame = T / 15
        sx, sw, dx = int(round(frame * state)), int(round(frame)), int(round((pos - T / 2) / 15))
        cmd.extend(["(", src, "-crop", "%dx%d+%d+0" % (sw, HEIGHT, 8 + 2 * middle + sx), "+repage",
                    "-transparent", "#FF00FF", ")", "-geometry", "+%d+0" % dx, "-composite"])
    cmd.extend(["-type", "TrueColor", "BMP3:" + os.path.join(out, "expected_%s.bmp" % name)])
    jobs.append(cmd)


with open(os.path.join(out, "cases.txt"), "w") as f:
    for case in CASES:
        expected(case)
        f.write(" ".join(str(v) for v in case) + "\n")
convert_run(jobs)
