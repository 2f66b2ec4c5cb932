#!/usr/bin/python3
"""Makes the files the skinned-control tests compare with, all by ImageMagick, into the folder
given: button strips and the frames cut from them, form skins on silver with their masks, and
GIFs with every frame of theirs coalesced and flattened on the test background colour. The GIF
test files made for the decoder (second argument) are used as well."""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport"))
from fixture_tools import convert_run  # noqa: E402

out = sys.argv[1]
gifs = sys.argv[2]
os.makedirs(out, exist_ok=True)
jobs = []


def path(name):
    return os.path.join(out, name)


def convert(*args):
    jobs.append(list(args))


def run_jobs():
    convert_run(jobs)
    jobs.clear()


def bmp(name):
    return "BMP3:" + path(name)


# ---- button strips: patterned frames side by side, and the frames ImageMagick cuts from them
def strip(name, frames, w, h):
    parts = []
    for k in range(frames):
        parts += ["(", "-size", "%dx%d" % (w, h), "plasma:%s" % ["red-blue", "yellow-green",
                  "white-black", "cyan-magenta", "orange-navy"][k], ")"]
    convert("-seed", "7", *parts, "+append", "-type", "TrueColor", bmp(name + ".bmp"))


strip("strip4", 4, 25, 14)
strip("strip5", 5, 24, 14)
convert("-size", "40x30", "xc:red", "xc:lime", "xc:blue", "xc:yellow", "+append", "-type", "TrueColor",
        bmp("solid4.bmp"))
convert("-size", "25x14", "xc:#D7D7D7", "-type", "TrueColor", bmp("face_25x14.bmp"))
convert("-size", "20x14", "xc:#D7D7D7", "-type", "TrueColor", bmp("face_20x14.bmp"))
run_jobs()
for name, width in (("strip4", 100), ("strip5", 120)):
    for frames in (4, 5):
        fw = width // frames
        for k in range(frames):
            convert(path(name + ".bmp"), "-crop", "%dx14+%d+0" % (fw, k * fw), "+repage", "-type", "TrueColor",
                    bmp("crop_%s_%d_%d.bmp" % (name, frames, k + 1)))

# ---- form skins on silver, the masks of the kept pixels (white) and the skin as it shows over black
skins = {
    "shaped": ["-size", "120x90", "xc:silver", "-fill", "red", "-draw", "roundrectangle 4,3 115,86 22,18",
               "-fill", "silver", "-draw", "circle 60,45 60,58", "-fill", "navy", "-draw", "rectangle 30,10 89,14",
               "-fill", "silver", "-draw", "line 0,50 119,50", "-fill", "yellow", "-draw", "point 2,88"],
    "nosilver": ["-size", "64x48", "gradient:red-blue"],
    "allsilver": ["-size", "50x40", "xc:silver"],
    "odd": ["-size", "37x23", "xc:silver", "-fill", "lime", "-draw", "rectangle 3,2 30,20", "-fill", "silver",
            "-draw", "point 5,5", "-draw", "line 10,0 10,22", "-fill", "black", "-draw", "point 36,22"],
    "column": ["-size", "1x37", "gradient:white-silver"],
}
for name, args in skins.items():
    convert(*args, "-type", "TrueColor", bmp("skin_%s.bmp" % name))
run_jobs()
for name in skins:
    src = path("skin_%s.bmp" % name)
    convert(src, "-fill", "white", "+opaque", "silver", "-fill", "black", "-opaque", "silver", "-type", "TrueColor",
            bmp("mask_%s.bmp" % name))
    convert(src, "-fill", "black", "-opaque", "silver", path("shown_%s.png" % name))

# ---- GIFs: one per disposal method, delays, one frame; and each frame coalesced on the background
def gif(name, *args):
    convert(*args, path(name))


for method, label in ((0, "Undefined"), (1, "None"), (2, "Background"), (3, "Previous")):
    # a full first frame, then partial frames with transparent holes, so each disposal shows
    gif("dispose%d.gif" % method, "-delay", "7", "-dispose", label, "-size", "30x20", "gradient:red-yellow",
        "(", "-size", "12x8", "xc:blue", "-fill", "black", "-draw", "rectangle 3,2 6,5", "-transparent", "black",
        "-repage", "30x20+4+3", ")",
        "(", "-size", "9x9", "xc:lime", "-repage", "30x20+17+8", ")",
        "(", "-size", "6x4", "xc:white", "-repage", "30x20+9+5", ")")
gif("delays.gif", "-delay", "5", "-size", "8x8", "xc:red", "-delay", "10", "xc:blue", "-delay", "1", "xc:lime")
gif("single.gif", "-size", "20x10", "gradient:green-white")
for name in ("anim_32x16.gif", "dispose_background.gif", "dispose_previous.gif", "offsets_delays.gif"):
    shutil.copyfile(os.path.join(gifs, name), path(name))
run_jobs()

# the logical screen of a small GIF declared as 65535 x 65535
with open(path("single.gif"), "rb") as f:
    data = bytearray(f.read())
data[6:10] = b"\xff\xff\xff\xff"
with open(path("huge_screen.gif"), "wb") as f:
    f.write(data)
# files whose images ask for more than a load may take: one image of 65535 x 65535 (the first image
# of the small GIF declared so), and 1,025 images of one pixel (two drawing surfaces each)
at = 13 + (3 * (2 << (data[10] & 7)) if data[10] & 0x80 else 0)
while data[at] == 0x21:  # extensions before the first image
    at += 2
    while data[at]:
        at += data[at] + 1
    at += 1
assert data[at] == 0x2C
huge = bytearray(data)
huge[6:10] = b"\x14\x00\x0a\x00"
huge[at + 5:at + 9] = b"\xff\xff\xff\xff"
with open(path("huge_image.gif"), "wb") as f:
    f.write(huge)
pixel = b"\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x4c\x01\x00"  # index 1, min code size 2
with open(path("many_images.gif"), "wb") as f:
    f.write(b"GIF89a\x01\x00\x01\x00\x80\x00\x00" + bytes([0, 0, 0, 255, 255, 255]) + pixel * 1025 + b"\x3b")
open(path("empty.gif"), "wb").close()
with open(path("not_a_gif.gif"), "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n not a GIF at all")

# the test background colour 0x336699 (red 0x99, green 0x66, blue 0x33); the screen starts filled
# with it, so a first frame restored "to previous" leaves it
background = "rgb(153,102,51)"
for name in ("dispose0", "dispose1", "dispose2", "dispose3", "delays", "single", "anim_32x16",
             "dispose_background", "dispose_previous", "offsets_delays"):
    convert(path(name + ".gif"), "-set", "background", background, "-coalesce", "-background", background,
            "-alpha", "remove", "-alpha", "off",
            "-type", "TrueColor", "-scene", "1", bmp("frame_%s_%%d.bmp" % name))
run_jobs()
