#!/usr/bin/python3
"""Makes the main window's frame fixtures with ImageMagick and the skin packer.

usage: make_frame_fixtures.py ART_DIR HOSTTOOLS_DIR OUT_DIR SKIN_DIR

  Frame.skn             the default skin with its window picture replaced by nine solid-colour
                        slices (the top-left one in the mask colour), packed by skinpack
  frame_WxH.bmp         the frame ImageMagick builds from that sheet's slices at W x H
  vista_source.bmp      the default skin's window picture as cut from its sheet
  SKIN_DIR/             Frame.skn and the default Vista.skn, where the test program looks for skins
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "testsupport"))
from fixture_tools import convert_run  # noqa: E402

art, tools, out, skins = sys.argv[1:5]
os.makedirs(out, exist_ok=True)
os.makedirs(skins, exist_ok=True)
desc = os.path.join(here, "..", "..", "resources", "skin", "vista.xml")
sheet = os.path.join(art, "vista_sheet.png")


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def fields(text):
    return [int(p) for p in text.split(",") if p.strip()]


win = ET.parse(desc).getroot().find("player_window")
sx, sy, SW, SH = fields(win.get("source"))
L, T, R, B = fields(win.get("resize_rect"))
columns = [(0, L), (L, R), (R, SW)]
rows = [(0, T), (T, B), (B, SH)]
colours = ["#FF00FF", "#203040", "#305070",
           "#406080", "#102030", "#5070A0",
           "#6080B0", "#7090C0", "#80A0D0"]

# the sheet with solid slices over the window picture
draw = []
for r, (y0, y1) in enumerate(rows):
    for c, (x0, x1) in enumerate(columns):
        draw += ["-fill", colours[r * 3 + c], "-draw",
                 "rectangle %d,%d %d,%d" % (sx + x0, sy + y0, sx + x1 - 1, sy + y1 - 1)]
solid = os.path.join(out, "frame_sheet.png")
jobs = [[sheet, *draw, "-type", "TrueColor", "PNG24:" + solid]]  # convert's, run together


def frame(w, h, name):
    """The frame as the slice table puts it together: every slice of the picture resized onto its
    place, the bottom row last."""
    places = []
    right, bottom = SW - R, SH - B
    dcols = [(0, L), (L, w - right - L), (w - right, right)]
    drows = [(0, T), (T, h - bottom - T), (h - bottom, bottom)]
    args = ["-size", "%dx%d" % (w, h), "xc:black"]
    for r in range(3):
        for c in range(3):
            (x0, x1), (y0, y1) = columns[c], rows[r]
            (dx, dw), (dy, dh) = dcols[c], drows[r]
            if dw <= 0 or dh <= 0:
                continue
            args += ["(", solid, "-crop", "%dx%d+%d+%d" % (x1 - x0, y1 - y0, sx + x0, sy + y0), "+repage",
                     "-sample", "%dx%d!" % (dw, dh), ")", "-geometry", "+%d+%d" % (dx, dy), "-composite"]
    args += ["-type", "TrueColor", "BMP3:" + os.path.join(out, name)]
    jobs.append(args)


for w, h in [(520, 360), (733, 517), (1000, 700)]:
    frame(w, h, "frame_%dx%d.bmp" % (w, h))
jobs.append([sheet, "-crop", "%dx%d+%d+%d" % (SW, SH, sx, sy), "+repage", "-type", "TrueColor",
             "BMP3:" + os.path.join(out, "vista_source.bmp")])
convert_run(jobs)
run(os.path.join(tools, "skinpack"), solid, desc, os.path.join(out, "Frame.skn"))
for name, source in [("Frame.skn", os.path.join(out, "Frame.skn")), ("Vista.skn", os.path.join(art, "Vista.skn"))]:
    with open(source, "rb") as f, open(os.path.join(skins, name), "wb") as g:
        g.write(f.read())
