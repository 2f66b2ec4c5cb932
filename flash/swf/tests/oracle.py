#!/usr/bin/python3
"""The SWF renderer against rsvg-convert: swfmake writes a movie from a description and each of its
frames as SVG; swfplay_frames draws the frames, rsvg-convert draws the SVG; ImageMagick measures
the PSNR of each pair, which must reach the bound.

    oracle.py SWFMAKE SWFPLAY_FRAMES DESCRIPTION WORK_DIR MIN_PSNR_DB [SCALE]
"""
import os
import subprocess
import sys


def psnr(a, b):
    r = subprocess.run(["compare", "-metric", "PSNR", a, b, "null:"], capture_output=True, text=True)
    text = r.stderr.strip().split()[0]
    return float("inf") if text == "inf" else float(text)


def main():
    swfmake, play, desc, work, bound = sys.argv[1:6]
    scale = sys.argv[6] if len(sys.argv) > 6 else "1"
    os.makedirs(work, exist_ok=True)
    name = os.path.splitext(os.path.basename(desc))[0]
    swf = os.path.join(work, name + ".swf")
    prefix = os.path.join(work, name + "_")
    subprocess.run([swfmake, "--movie", desc, swf, prefix], check=True)
    frames_dir = os.path.join(work, name + "_frames")
    os.makedirs(frames_dir, exist_ok=True)
    out = subprocess.run([play, "--png", frames_dir, "--scale", scale, swf], check=True, capture_output=True,
                         text=True).stdout
    print(out, end="")
    worst = float("inf")
    n = 0
    for f in sorted(os.listdir(work)):
        if not (f.startswith(name + "_") and f.endswith(".svg")):
            continue
        n += 1
        index = int(f[len(name) + 1:-4])
        ref = os.path.join(work, f[:-4] + "_rsvg.png")
        subprocess.run(["rsvg-convert", "--zoom", scale, "-o", ref, os.path.join(work, f)], check=True)
        ours = os.path.join(frames_dir, "frame_%05d.png" % index)
        # rsvg-convert writes RGBA: compare colours on the same opaque footing
        flat = ref[:-4] + "_flat.png"
        subprocess.run(["convert", ref, "-background", "white", "-flatten", "-alpha", "off", flat], check=True)
        value = psnr(ours, flat)
        print("frame %d: PSNR %.2f dB" % (index, value))
        worst = min(worst, value)
    if n == 0:
        print("no frames")
        return 1
    print("worst PSNR %.2f dB (bound %s)" % (worst, bound))
    return 0 if worst >= float(bound) else 1


if __name__ == "__main__":
    sys.exit(main())
