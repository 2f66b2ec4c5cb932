#!/usr/bin/python3
"""Makes the GIF test files into the folder given: ImageMagick animations and stills of many
kinds, then hand-damaged and hand-edited copies of some of them."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport"))
from fixture_tools import convert_run  # noqa: E402

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


jobs = []


def convert(name, *args):
    jobs.append([*args, os.path.join(out, name)])


def path(name):
    return os.path.join(out, name)


# Made by ImageMagick; every one of these is compared with giflib pixel for pixel.
convert("anim_32x16.gif", "-delay", "0", "-dispose", "None", "-loop", "0", "-size", "32x16",
        "plasma:red-blue", "plasma:green-yellow", "plasma:", "plasma:white-black",
        "plasma:fractal", "plasma:orange-purple", "-colors", "255", "+map", "-transparent", "black")
convert("interlaced.gif", "-size", "37x23", "plasma:fractal", "-colors", "16", "-interlace", "GIF")
convert("interlaced_tall.gif", "-size", "5x61", "gradient:red-blue", "-colors", "64", "-interlace", "GIF")
convert("interlaced_h4.gif", "-size", "7x4", "plasma:", "-colors", "8", "-interlace", "GIF")
convert("transparent.gif", "-size", "40x30", "plasma:", "-colors", "32", "-fuzz", "20%",
        "-transparent", "blue")
convert("local_palettes.gif", "-delay", "12", "-size", "30x20", "gradient:red-yellow",
        "gradient:blue-cyan", "plasma:green-black", "-colors", "64")
convert("dispose_background.gif", "-delay", "25", "-dispose", "Background", "-size", "24x24",
        "xc:red", "(", "-size", "10x6", "xc:blue", "-repage", "24x24+7+9", ")",
        "(", "-size", "3x3", "xc:green", "-repage", "24x24+20+20", ")")
convert("dispose_previous.gif", "-delay", "250", "-dispose", "Previous", "-loop", "3",
        "-size", "24x24", "xc:red", "(", "-size", "10x6", "xc:blue", "-repage", "24x24+7+9", ")",
        "-transparent", "blue")
convert("odd_1x1.gif", "-size", "1x1", "xc:gray")
convert("odd_1x37.gif", "-size", "1x37", "gradient:white-black", "-colors", "20")
convert("odd_101x3.gif", "-size", "101x3", "plasma:", "-colors", "100")
convert("odd_100x9.gif", "-size", "100x9", "plasma:", "-colors", "8")
for bits in range(1, 9):
    convert("bits%d.gif" % bits, "-size", "23x17", "plasma:fractal", "+dither", "-colors",
            str(1 << bits))
convert("large_plasma.gif", "-seed", "7", "-size", "320x240", "plasma:fractal", "-colors", "256")
convert("noise.gif", "-size", "200x150", "xc:", "+noise", "Random", "-colors", "256")
jobs.append(["-size", "37x23", "plasma:fractal", "-colors", "16",
             "GIF87:" + path("version87a.gif")])
convert("offsets_delays.gif", "-loop", "7", "-delay", "3", "-size", "50x40", "xc:white",
        "-delay", "40000", "(", "-size", "9x5", "plasma:", "-repage", "50x40+41+35", ")",
        "-delay", "5000", "(", "-size", "11x13", "plasma:", "-repage", "50x40+0+27", ")")

convert_run(jobs)


def blocks(data):
    """Offsets of the blocks after the header: (kind, start, extra) with kind 'ext' (extra = label),
    'image' (extra = offset of the minimum code size byte) or 'trailer'."""
    flags = data[10]
    pos = 13 + (3 * (2 << (flags & 7)) if flags & 0x80 else 0)
    found = []
    while pos < len(data):
        b = data[pos]
        if b == 0x3B:
            found.append(("trailer", pos, None))
            break
        if b == 0x21:
            start, label = pos, data[pos + 1]
            pos += 2
            while data[pos]:
                pos += data[pos] + 1
            pos += 1
            found.append(("ext", start, label))
        elif b == 0x2C:
            start = pos
            f = data[pos + 9]
            pos += 10 + (3 * (2 << (f & 7)) if f & 0x80 else 0)
            code_size_at = pos
            pos += 1
            while data[pos]:
                pos += data[pos] + 1
            pos += 1
            found.append(("image", start, code_size_at))
        else:
            raise ValueError("unexpected byte %#x at %d" % (b, pos))
    return found


def read(name):
    with open(path(name), "rb") as f:
        return bytearray(f.read())


def write(name, data):
    with open(path(name), "wb") as f:
        f.write(bytes(data))


big = read("large_plasma.gif")
anim = read("anim_32x16.gif")
images = [b for b in blocks(anim) if b[0] == "image"]

# Damaged and hand-edited files, each with its expectation in the tests.
write("empty.gif", b"")
write("short_header.gif", b"GIF8")
write("lowercase_signature.gif", b"gif89a" + anim[6:])
write("version88a.gif", b"GIF88a" + anim[6:])
write("header_only.gif", anim[:13])
write("truncated_mid_image.gif", big[: len(big) * 3 // 5])
write("truncated_mid_anim.gif", anim[: images[3][2] + 60])
write("no_trailer.gif", anim[:-1])
d = bytearray(anim)
d[images[1][2]] = 12
write("code_size_12.gif", d)
d = bytearray(read("interlaced.gif"))
d[6:10] = bytes([10, 0, 5, 0])  # a 10 × 5 screen under a 37 × 23 image
write("frame_over_screen.gif", d)
comment = b"\x21\xfe" + b"".join(bytes([255]) + bytes(255) for _ in range(3)) + b"\x05hello\x00"
write("comment_between.gif", anim[: images[2][1]] + comment + anim[images[2][1]:])
gce = b"\x21\xf9\x04\x09\x2c\x01\x07\x00"  # disposal 2, delay 300, transparent 7
write("gce_after_last.gif", anim[:-1] + gce + b"\x3b")
garbage = b"\x00\x13\x99"  # bytes that start no block, between two images
write("garbage_between.gif", anim[: images[1][1]] + garbage + anim[images[1][1]:])

# A few flipped bits inside the LZW data (never a sub-block's length byte): giflib still decodes
# such files; each copy flips one bit at a different depth of the stream.
code_size_at = [b for b in blocks(big) if b[0] == "image"][0][2]
data_offsets = []
at = code_size_at + 1
while big[at]:
    data_offsets += range(at + 1, at + 1 + big[at])
    at += big[at] + 1
# 0 and 1 make a code the table does not hold yet; the others only change indices
for k, (where, bit) in enumerate([(0.05, 3), (0.7, 3), (0.02, 6), (0.3, 0), (0.5, 6), (0.9, 0)]):
    d = bytearray(big)
    d[data_offsets[int(len(data_offsets) * where)]] ^= 1 << bit
    write("flipped_bits_%d.gif" % k, d)
