#!/usr/bin/python3
"""The authored resources against outside tools.

usage: check_art.py TOOLS_DIR ART_DIR vista.xml

- identify reads Vista.skn as a 24-bit bitmap of the sheet's size;
- every rectangle of the description, cut from Vista.skn and from the rendered art by convert,
  is the same (compare -metric AE gives 0): packing changed no pixel a part is cut from;
- skinpack --lint passes on the packed file (elements, rectangles, carriers off the rectangles,
  no fringe on the window's shape);
- the icons have their sizes; file knows the player movie.
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport"))
from fixture_tools import compare_run  # noqa: E402

tools, art, desc = sys.argv[1:4]
failures = []


def out(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout.strip()


def fields(text):
    return [int(p) for p in text.replace("\t", ",").split(",") if p.strip()]


skn = os.path.join(art, "Vista.skn")
sheet = os.path.join(art, "vista_sheet.png")
info = out("identify", "-format", "%m %w %h %[bit-depth] %[channels]", skn)
if not info.startswith("BMP") or " 24" not in out("file", skn) + " " or "640 430" not in info:
    failures.append("Vista.skn: identify says %r, file says %r" % (info, out("file", skn)))

win = ET.parse(desc).getroot().find("player_window")
rects = [("source", fields(win.get("source"))[:4]), ("split", fields(win.find("other").get("split")))]
for child in win:
    if child.get("pos") and child.tag not in ("center", "toolsbox"):
        rects.append((child.tag, fields(child.get("pos"))[:4]))
said = compare_run([([skn, "-crop", c, "+repage"], [sheet, "-crop", c, "+repage"])
                    for c in ("%dx%d+%d+%d" % (w, h, x, y) for _, (x, y, w, h) in rects)], "AE")
for (name, _), differ in zip(rects, said):
    if differ != "0":
        failures.append("%s: %s pixels differ from the rendered art" % (name, differ))

lint = subprocess.run([os.path.join(tools, "skinpack"), "--lint", skn], capture_output=True, text=True)
if lint.returncode != 0:
    failures.append("skinpack --lint: " + lint.stderr.strip())
unpacked = subprocess.run([os.path.join(tools, "skinpack"), "--unpack", skn], capture_output=True).stdout
if unpacked != open(desc, "rb").read():
    failures.append("the description Vista.skn carries is not vista.xml")

for name, sizes in [("program.ico", "16 32 48"), ("flvfile.ico", "16 32 48")] + \
        [("channel_%s.ico" % c, "16") for c in ("music", "video", "game", "card", "study", "other", "search", "item")]:
    got = out("identify", "-format", "%w ", os.path.join(art, name)).strip()
    if got != sizes:
        failures.append("%s: sizes %s, want %s" % (name, got, sizes))
movie = out("file", "-b", os.path.join(art, "player.swf"))
if movie != "Macromedia Flash data (compressed), version 8":
    failures.append("player.swf: file says %r" % movie)

for f in failures:
    print("FAIL:", f)
print("%d passed, %d failed" % (len(rects) + 4 - min(len(failures), len(rects) + 4), len(failures)))
sys.exit(1 if failures else 0)
