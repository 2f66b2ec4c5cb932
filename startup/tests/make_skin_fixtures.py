#!/usr/bin/python3
"""Makes the skin test fixtures with ImageMagick.

usage: make_skin_fixtures.py ART_DIR OUT_DIR

  crops.txt, crop_<name>.bmp  every rectangle of the default skin's description cut from the
                              rendered art (vista_sheet.png), as 24-bit bitmaps
  blit_<case>_{src,dst,expected}.bmp
                              transparent draws: expected = dst with src composed at +5+3, magenta
                              left out (convert dst ( src -transparent #FF00FF ) -composite)
"""
import os
import sys
import xml.etree.ElementTree as ET

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "testsupport"))
from fixture_tools import convert_run  # noqa: E402

art, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
desc = os.path.join(here, "..", "..", "resources", "skin", "vista.xml")


def fields(text):
    return [int(p) for p in text.replace("\t", ",").replace("\n", ",").split(",") if p.strip()]


win = ET.parse(desc).getroot().find("player_window")
rects = [("source", fields(win.get("source"))[:4])]
for child in win:
    if child.get("pos") and child.tag not in ("center", "toolsbox"):
        rects.append((child.tag, fields(child.get("pos"))[:4]))
rects.append(("split", fields(win.find("other").get("split"))))
jobs = []
with open(os.path.join(out, "crops.txt"), "w") as f:
    for name, (x, y, w, h) in rects:
        f.write("%s %d %d %d %d\n" % (name, x, y, w, h))
        jobs.append([os.path.join(art, "vista_sheet.png"), "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                     "-type", "TrueColor", "BMP3:" + os.path.join(out, "crop_%s.bmp" % name)])

blits = {
    # noise with magenta blocks and single magenta pixels
    "mixed": ["-size", "24x16", "xc:", "-seed", "3", "+noise", "Random", "-fill", "#FF00FF",
              "-draw", "rectangle 2,2 9,6", "-draw", "point 15,9", "-draw", "rectangle 18,0 23,15"],
    "all": ["-size", "24x16", "xc:#FF00FF"],
    "none": ["-size", "24x16", "gradient:#102030-#F0E0D0"],
}
for name, src in blits.items():
    s = os.path.join(out, "blit_%s_src.bmp" % name)
    d = os.path.join(out, "blit_%s_dst.bmp" % name)
    e = os.path.join(out, "blit_%s_expected.bmp" % name)
    jobs += [[*src, "-type", "TrueColor", "BMP3:" + s],
             ["-size", "40x30", "-seed", "5", "plasma:", "-type", "TrueColor", "BMP3:" + d],
             [d, "(", s, "-transparent", "#FF00FF", ")", "-geometry", "+5+3", "-composite",
              "-type", "TrueColor", "BMP3:" + e]]
convert_run(jobs)
