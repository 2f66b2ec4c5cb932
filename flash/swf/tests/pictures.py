#!/usr/bin/python3
"""Lossless SWF pictures against ImageMagick: ImageMagick draws three pictures (few colours, many
colours, a translucent one over white), swfmake puts each in a movie as DefineBitsLossless(2) filling
a rectangle at one picture pixel a stage pixel, swfplay_frames draws it; the pixels must be equal
(ImageMagick's "AE" count of differing pixels is 0).

    pictures.py SWFMAKE SWFPLAY_FRAMES WORK_DIR
"""
import os
import subprocess
import sys

PICTURES = {
    # name: (ImageMagick arguments making a 64 x 48 picture)
    "few_colours": ["-size", "64x48", "xc:white", "-fill", "red", "-draw", "rectangle 4,4 30,40",
                    "-fill", "blue", "-draw", "circle 45,24 55,24", "-alpha", "off"],
    "many_colours": ["-size", "64x48", "gradient:yellow-navy", "-rotate", "0", "(", "-size", "64x48",
                     "gradient:red-green", "-rotate", "90", "-resize", "64x48!", ")", "-compose", "plus",
                     "-composite", "-alpha", "off"],
    "translucent": ["-size", "64x48", "xc:none", "-fill", "rgba(0,128,255,0.5)", "-draw", "rectangle 0,0 40,47",
                    "-fill", "rgba(255,0,0,1)", "-draw", "rectangle 30,10 63,30"],
}


def main():
    swfmake, play, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    failed = 0
    for name, args in PICTURES.items():
        png = os.path.join(work, name + ".png")
        subprocess.run(["convert"] + args + ["-depth", "8", png], check=True)
        raw = os.path.join(work, name + ".rgba")
        subprocess.run(["convert", png, "-depth", "8", "rgba:" + raw], check=True)
        desc = os.path.join(work, name + ".desc")
        with open(desc, "w") as f:
            f.write("stage 100 80 bg ffffff\nbitmap 9 lossless %s 64 48\nshape 1\nfill bitmap 9 10 12\n"
                    "rect 10 12 64 48 fill 1\nend\nplace 1 1\nshow\n" % raw)
        swf = os.path.join(work, name + ".swf")
        subprocess.run([swfmake, "--movie", desc, swf, os.path.join(work, name + "_")], check=True)
        frames = os.path.join(work, name + "_frames")
        os.makedirs(frames, exist_ok=True)
        subprocess.run([play, "--png", frames, swf], check=True, capture_output=True)
        ours = os.path.join(work, name + "_ours.png")
        subprocess.run(["convert", os.path.join(frames, "frame_00001.png"), "-crop", "64x48+10+12", "+repage", ours],
                       check=True)
        ref = os.path.join(work, name + "_ref.png")
        subprocess.run(["convert", png, "-background", "white", "-flatten", "-alpha", "off", ref], check=True)
        r = subprocess.run(["compare", "-metric", "AE", ours, ref, "null:"], capture_output=True, text=True)
        differing = float(r.stderr.strip().split()[0])
        # the translucent picture is stored premultiplied (as the format keeps it): one step of rounding
        if name == "translucent":
            r = subprocess.run(["compare", "-metric", "AE", "-fuzz", "0.5%", ours, ref, "null:"], capture_output=True,
                               text=True)
            differing = float(r.stderr.strip().split()[0])
        print("%s: %d pixels differ" % (name, differing))
        failed += differing != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
