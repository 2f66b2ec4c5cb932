#!/usr/bin/python3
"""JPEG pictures in SWF movies against ImageMagick, under Wine (the platform's decoder, WIC, draws
them there): ImageMagick makes pictures and their JPEG files (chroma at full resolution, 4:2:2 and
4:2:0); swfmake puts each in a movie as DefineBits with JPEGTables, as DefineBitsJPEG2 and as
DefineBitsJPEG3 with an alpha plane, filling a rectangle at one picture pixel a stage pixel (and a
lossless picture beside them); the Windows test program draws every movie's first frame and saves
the platform's own decode of each JPEG file.

Checked: the frames equal the platform's decode exactly (JPEG2, JPEG with tables; the lossless
picture equals ImageMagick's pixels exactly); and they equal ImageMagick's decode of the same JPEG
(its alpha applied over the white stage): PSNR >= 45 dB with chroma at full resolution. With
subsampled chroma the two decoders part: Wine's WIC is IJG libjpeg 9, which upsamples chroma by
scaled DCTs, ImageMagick's libjpeg-turbo by a triangle filter; there the bound is 38 dB (measured
39.8 dB for 4:2:0 and 43.2 dB for 4:2:2 on sharp edges) and the figures are printed.

    jpeg_oracle.py SWFMAKE WORK_DIR -- EMULATOR... TEST_PROGRAM
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport"))
from fixture_tools import compare_run, convert_run  # noqa: E402

W, H = 96, 64
PICTURES = {
    # name: (ImageMagick arguments making the picture, JPEG options)
    "gradient_420": (["-size", "%dx%d" % (W, H), "gradient:orange-navy", "-fill", "white", "-draw",
                      "circle 30,30 42,30", "-fill", "green", "-draw", "rectangle 60,10 90,50"],
                     ["-quality", "90", "-sampling-factor", "2x2"]),
    "plasma_444": (["-seed", "7", "-size", "%dx%d" % (W, H), "plasma:red-blue", "-blur", "0x1"],
                   ["-quality", "95", "-sampling-factor", "1x1"]),
    "gradient_444": (["-size", "%dx%d" % (W, H), "gradient:orange-navy", "-fill", "white", "-draw",
                      "circle 30,30 42,30", "-fill", "green", "-draw", "rectangle 60,10 90,50"],
                     ["-quality", "90", "-sampling-factor", "1x1"]),
    "plasma_420": (["-seed", "7", "-size", "%dx%d" % (W, H), "plasma:red-blue", "-blur", "0x1"],
                   ["-quality", "95", "-sampling-factor", "2x2"]),
    "gradient_422": (["-size", "%dx%d" % (W, H), "gradient:orange-navy", "-fill", "white", "-draw",
                      "circle 30,30 42,30", "-fill", "green", "-draw", "rectangle 60,10 90,50"],
                     ["-quality", "90", "-sampling-factor", "2x1"]),
}
BOUND = 45.0
SUBSAMPLED_BOUND = 38.0


def run(args, **kw):
    return subprocess.run(args, check=True, **kw)


def desc_file(path, bitmap):
    with open(path, "w") as f:
        f.write("stage 120 90 bg ffffff\nbitmap 9 %s\nshape 1\nfill bitmap 9 10 12\n"
                "rect 10 12 %d %d fill 1\nend\nplace 1 1\nshow\n" % (bitmap, W, H))


def main():
    sep = sys.argv.index("--")
    swfmake, work = sys.argv[1:sep]
    program = sys.argv[sep + 1:]
    os.makedirs(work, exist_ok=True)
    for f in os.listdir(work):
        if f.endswith(".swf") or f.endswith(".bmp") or f.endswith(".jpg"):
            os.remove(os.path.join(work, f))
    refs = {}
    # ImageMagick's pictures, JPEG files and references, in one convert
    magick = []
    # an alpha plane: a left-to-right ramp, opaque in its right quarter
    alpha_png = os.path.join(work, "alpha.png")
    magick.append(["-size", "%dx%d" % (H, W), "gradient:black-white", "-rotate", "-90", "-level", "0%,75%",
                   "-depth", "8", alpha_png])
    alpha_raw = os.path.join(work, "alpha.gray")
    magick.append([alpha_png, "-depth", "8", "gray:" + alpha_raw])
    movies = []
    for name, (make, options) in PICTURES.items():
        jpg = os.path.join(work, name + ".jpg")
        magick.append(make + ["-alpha", "off"] + options + [jpg])
        decoded = os.path.join(work, name + "_magick.png")
        magick.append([jpg, "-depth", "8", decoded])
        for kind in ("jpeg1", "jpeg", "jpeg3"):
            movie = "%s_%s" % (name, kind)
            movies.append((movie, "%s %s%s" % (kind, jpg, " " + alpha_raw if kind == "jpeg3" else "")))
            ref = os.path.join(work, movie + "_ref.png")
            if kind == "jpeg3":
                # (written as RGBA: the grey alpha plane would make the result grey)
                rgba = os.path.join(work, movie + "_magick_rgba.png")
                magick.append([decoded, alpha_png, "-alpha", "off", "-compose", "CopyOpacity", "-composite",
                               "PNG32:" + rgba])
                magick.append([rgba, "-background", "white", "-flatten", "-alpha", "off", "PNG24:" + ref])
            else:
                magick.append([decoded, "-alpha", "off", ref])
            refs[movie] = (ref, BOUND if name.endswith("_444") else SUBSAMPLED_BOUND)
            if kind != "jpeg3":
                refs[movie + " vs the platform's decode"] = (os.path.join(work, name + "_wic.png"), float("inf"))
    # a lossless picture drawn under Wine too: exact
    lossless = os.path.join(work, "lossless.png")
    magick.append(["-size", "%dx%d" % (W, H), "gradient:yellow-purple", "-alpha", "off", "-depth", "8", lossless])
    raw = os.path.join(work, "lossless.rgba")
    magick.append([lossless, "-depth", "8", "rgba:" + raw])
    movies.append(("lossless", "lossless %s %d %d" % (raw, W, H)))
    refs["lossless"] = (lossless, float("inf"))
    convert_run(magick)
    for movie, bitmap in movies:
        desc = os.path.join(work, movie + ".desc")
        desc_file(desc, bitmap)
        run([swfmake, "--movie", desc, os.path.join(work, movie + ".swf"), os.path.join(work, movie + "_")])

    env = dict(os.environ, ZAVFLV_SWF_ORACLE_DIR="Z:" + os.path.abspath(work).replace("/", "\\"))
    r = subprocess.run(program + ["--gtest_filter=FlashSwfOracle.*"], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        print(r.stdout, r.stderr)
        return 1
    # what the program saved as PNG, then each PSNR, in one convert each
    magick = [[os.path.join(work, name + "_wic.bmp"), "-alpha", "off", os.path.join(work, name + "_wic.png")]
              for name in PICTURES]
    magick += [[os.path.join(work, movie + "_ours.bmp"), "-crop", "%dx%d+10+12" % (W, H), "+repage", "-alpha", "off",
                os.path.join(work, movie + "_ours.png")] for movie, _ in movies]
    convert_run(magick)
    order = sorted(refs.items())
    said = compare_run([([os.path.join(work, movie.split(" ")[0] + "_ours.png")], [ref]) for movie, (ref, _) in order],
                       "PSNR")
    failed = 0
    for (movie, (ref, bound)), text in zip(order, said):
        value = float("inf") if text.split()[0] == "inf" else float(text.split()[0])
        print("%s: PSNR %s dB (bound %s)" % (movie, "inf" if value == float("inf") else "%.2f" % value,
                                             "exact" if bound == float("inf") else bound))
        failed += value < bound
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
