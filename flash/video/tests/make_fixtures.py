#!/usr/bin/python3
"""Makes the video decoders' fixtures and their references with ffmpeg.

    make_fixtures.py OUT_DIR

For every H.263 fixture NAME.flv (ffmpeg's flv encoder) NAME.yuv holds ffmpeg's decoding as raw
yuv420p, one picture a video tag, decoded with `-idct simple`: ffmpeg's C integer IDCT, the same on
every machine (its default may pick a processor-specific one). NAME.bgra holds ffmpeg's BT.601
conversion of the first picture to bgra (its C converter, `-cpuflags 0`: the SIMD ones differ
from it and from each other by a level or two). stage_qqvga.bgra holds every picture of
stage_qqvga.flv so, stage_qqvga_x2.bgra every picture scaled bilinearly to 320x240; h264_qvga.flv (libx264, for the platform's decoder) comes with
h264_qvga.bgra, every picture so, and h264_qvga_480x360.bgra, the first scaled bilinearly; h264_flash_click.flv (640x480 H.264 and MP3; h264_aac_flash_click.flv the same with AAC) has a white picture
and a click made at the same moment; sqcif_q31.source.yuv is what was encoded into sqcif_q31.flv. Screen Video fixtures (NAME.flv) come with NAME.bgr,
ffmpeg's decoding as raw bgr24. index.txt lists "h263 NAME W H" and "screen NAME W H".
The scaler's fixtures: NAME.yuv, one testsrc2 picture as raw yuv420p, and ffmpeg's conversion of
it to bgra scaled to each listed size bilinearly (NAME_WxH.bgra) and by the nearest pixel
(NAME_WxH.near.bgra).
Run through testsupport/fixture_stamp.py, which keeps them while what made them stays the same.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport"))
from fixture_tools import ffmpeg_run  # noqa: E402

# name: size, seconds, encoder switches. A scrolling pattern moves across every edge, so vectors
# point outside the picture; the switches reach what the encoder can emit: fixed and custom sizes
# (8 and 16 bits, not multiples of 16), key frame intervals 1, 12 and 250, high and low quality,
# four vectors a macroblock, rate-distortion decisions with trellis quantisation, and a quantiser
# that changes from macroblock to macroblock (adaptive quantisation).
H263 = {
    "cif_g12": ("352x288", 2, ["-g", "12", "-q:v", "5"]),
    "qcif_g1_q2": ("176x144", 2, ["-g", "1", "-q:v", "2"]),
    "sqcif_q31": ("128x96", 2, ["-g", "12", "-q:v", "31"]),
    "qvga_rd_mv4": ("320x240", 2, ["-g", "12", "-mbd", "rd", "-trellis", "1", "-flags", "+mv4"]),
    "qqvga_g250": ("160x120", 10, ["-g", "250", "-q:v", "3"]),
    "c8_200x150_mv4": ("200x150", 2, ["-g", "12", "-flags", "+mv4", "-q:v", "8"]),
    "c16_400x300": ("400x300", 2, ["-g", "25", "-q:v", "4"]),
    "c8_90x66_g250": ("90x66", 3, ["-g", "250", "-q:v", "6"]),
    "c16_330x250_aq": ("330x250", 2, ["-g", "12", "-b:v", "300k", "-lumi_mask", "0.3", "-dark_mask", "0.3",
                                      "-p_mask", "0.3"]),
}
# name: size, block size, pictures. ffmpeg's encoder always uses 64 x 64 blocks; the others are
# written here, with unchanged blocks left out of the later pictures.
SCREEN_FFMPEG = {"screen_ff_200x150": "200x150", "screen_ff_333x77": "333x77"}
SCREEN_OWN = {"screen_16_100x70": (100, 70, 16, 16, 6), "screen_32x48_150x100": (150, 100, 32, 48, 6)}


# name: size, the sizes it is drawn at (up and down, odd, one pixel across, the full-screen step
# of 1280 x 720 to 1920 x 1080 in small)
SCALE = {"scale_320x180": ("320x180", ["480x270", "1280x720", "213x120", "97x55", "1x90", "321x1"]),
         "scale_75x41": ("75x41", ["203x111", "227x41", "9x5"])}


def flv_tags(path):
    d = open(path, "rb").read()
    off = struct.unpack(">I", d[5:9])[0] + 4
    while off + 11 <= len(d):
        t, size = d[off], int.from_bytes(d[off + 1:off + 4], "big")
        ts = int.from_bytes(d[off + 4:off + 7], "big") | d[off + 7] << 24
        yield off, t, ts, d[off + 11:off + 11 + size]
        off += 11 + size + 4


def decoded(src, *outputs):
    """A job of ffmpeg's decodings of SRC (with -idct simple): each output (file, pixel format,
    output options) is raw video of that format."""
    out = []
    for path, pix_fmt, extra in outputs:
        out += ["-map", "{0}:v", "-fps_mode", "passthrough", *extra, "-f", "rawvideo", "-pix_fmt", pix_fmt, path]
    return [["-threads", "1", "-idct", "simple", "-i", src]], out


def h263_source(size, secs):
    return ["-f", "lavfi", "-i", f"testsrc2=size={size}:rate=25:duration={secs},scroll=h=0.013:v=0.007"]


def h263_references(out, name):
    path = os.path.join(out, name)
    outputs = [(path + ".yuv", "yuv420p", []), (path + ".bgra", "bgra", ["-frames:v", "1"])]
    if name == "qvga_rd_mv4":
        # the first picture drawn half as large again, smoothly and by the nearest pixel
        for flags, suffix in (("bilinear", ""), ("neighbor", ".near")):
            outputs.append((f"{path}_480x360{suffix}.bgra", "bgra",
                            ["-frames:v", "1", "-vf", f"scale=480:360:flags={flags}"]))
    return decoded(path + ".flv", *outputs)


def make_disposable(out, src_name, name):
    """Marks every third inter picture disposable (FLV frame type 3, picture type 2): the pictures
    after it are then predicted from the one before, as a decoder that drops it sees them."""
    data = bytearray(open(os.path.join(out, src_name + ".flv"), "rb").read())
    inter = 0
    for off, t, ts, payload in flv_tags(os.path.join(out, src_name + ".flv")):
        if t != 9 or payload[0] >> 4 != 2:
            continue
        inter += 1
        if inter % 3:
            continue
        p = off + 11
        data[p] = 0x30 | (data[p] & 0x0F)
        # picture type: bits 36..37 of the frame data for the fixed sizes (code 2..6)
        bit = 8 + 17 + 5 + 8 + 3
        byte, shift = p + bit // 8, 7 - bit % 8
        assert (data[byte] >> (shift - 1)) & 3 == 1 if shift >= 1 else True
        data[byte] = (data[byte] & ~(3 << (shift - 1))) | (2 << (shift - 1))
    open(os.path.join(out, name + ".flv"), "wb").write(data)


def flv_file(tags):
    """tags: (type, ms, payload) -> FLV bytes (video only)."""
    out = bytearray(b"FLV\x01\x01\x00\x00\x00\x09\x00\x00\x00\x00")
    for t, ms, p in tags:
        out += bytes([t]) + len(p).to_bytes(3, "big") + (ms & 0xFFFFFF).to_bytes(3, "big") + bytes([ms >> 24])
        out += b"\0\0\0" + p + (11 + len(p)).to_bytes(4, "big")
    return bytes(out)


def make_screen_own(out, name, w, h, bw, bh, pictures):
    def pixel(x, y, n):
        # a still background with a square that moves: most blocks stay unchanged
        if abs(x - 10 - 7 * n) < 9 and abs(y - 12 - 5 * n) < 9:
            return (255 - 30 * n) & 255, 40, (60 * n) & 255
        return (x * 3) & 255, (y * 5) & 255, (x + y) & 255
    frames = [[[pixel(x, y, n) for x in range(w)] for y in range(h)] for n in range(pictures)]
    tags = []
    cols, rows = (w + bw - 1) // bw, (h + bh - 1) // bh
    for n, img in enumerate(frames):
        body = bytearray([(bw // 16 - 1) << 4 | w >> 8, w & 255, (bh // 16 - 1) << 4 | h >> 8, h & 255])
        for r in range(rows):  # from the bottom up
            for c in range(cols):
                x0, y0 = c * bw, r * bh
                cw, ch = min(bw, w - x0), min(bh, h - y0)
                rows_bgr = []
                for j in range(ch):  # bottom-up inside the block
                    y = h - 1 - (y0 + j)
                    rows_bgr.append(b"".join(bytes(img[y][x]) for x in range(x0, x0 + cw)))
                block = b"".join(rows_bgr)
                if n > 0:
                    prev = b"".join(b"".join(bytes(frames[n - 1][h - 1 - (y0 + j)][x]) for x in range(x0, x0 + cw))
                                    for j in range(ch))
                    if prev == block:
                        body += b"\0\0"
                        continue
                z = zlib.compress(block)
                body += len(z).to_bytes(2, "big") + z
        tags.append((9, 100 * n, bytes([(0x10 if n == 0 else 0x20) | 3]) + bytes(body)))
    open(os.path.join(out, name + ".flv"), "wb").write(flv_file(tags))


CLICK_SOUND = "aevalsrc='0.9*sin(2*PI*1000*t)*between(t,1.52,1.535)':s=44100:d=3"


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    index = []
    # what ffmpeg encodes, in one run
    encode = []
    for name, (size, secs, switches) in H263.items():
        encode.append(([h263_source(size, secs)], ["-map", "{0}:v", "-c:v", "flv", *switches,
                                                   os.path.join(out, name + ".flv")]))
        index.append(f"h263 {name} {size.replace('x', ' ')}")
    # the stage test: every picture as ffmpeg converts it, to compare with what the stand-in draws
    encode.append(([h263_source("160x120", 4)], ["-map", "{0}:v", "-c:v", "flv", "-g", "25", "-q:v", "3",
                                                os.path.join(out, "stage_qqvga.flv")]))
    # H.264 for the platform's decoder: B-pictures, so composition times are not all zero
    encode.append(([h263_source("320x240", 2)], ["-map", "{0}:v", "-c:v", "libx264", "-preset", "fast", "-crf", "20",
                                                "-g", "25", "-bf", "2", "-pix_fmt", "yuv420p",
                                                os.path.join(out, "h264_qvga.flv")]))
    # a white picture and a click in the sound made at the same moment (1.52 s of the source), to
    # see whether they meet: 640x480 with three B-pictures, MP3 sound
    encode.append(([["-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=3,drawbox=x=0:y=0:w=640:h=480:"
                     "color=white:t=fill:enable='eq(n,38)'"], ["-f", "lavfi", "-i", CLICK_SOUND]],
                   ["-map", "{0}:v", "-map", "{1}:a", "-c:v", "libx264", "-preset", "fast", "-crf", "23", "-g", "50",
                    "-bf", "3", "-pix_fmt", "yuv420p", "-c:a", "libmp3lame", "-b:a", "128k",
                    os.path.join(out, "h264_flash_click.flv")]))
    # the source of the coarsest file, to judge the deblocking filter by
    size, secs, _ = H263["sqcif_q31"]
    encode.append(([h263_source(size, secs)], ["-map", "{0}:v", "-f", "rawvideo", "-pix_fmt", "yuv420p",
                                               os.path.join(out, "sqcif_q31.source.yuv")]))
    for name, size in SCREEN_FFMPEG.items():
        encode.append(([["-f", "lavfi", "-i", f"testsrc2=size={size}:rate=10:duration=2"]],
                       ["-map", "{0}:v", "-c:v", "flashsv", "-g", "5", os.path.join(out, name + ".flv")]))
    for name, (size, targets) in SCALE.items():
        w, h = (int(v) for v in size.split("x"))
        # (testsrc2 makes even sizes only; a source without an end keeps a run of several going)
        encode.append(([["-f", "lavfi", "-i", f"testsrc2=size={2 * w}x{2 * h}:rate=1:duration=1"]],
                       ["-map", "{0}:v", "-frames:v", "1", "-vf", f"scale={w}:{h}", "-f", "rawvideo", "-pix_fmt",
                        "yuv420p", os.path.join(out, name + ".yuv")]))
    ffmpeg_run(encode)
    # the same with AAC sound, as most H.264 files carry
    ffmpeg_run([([["-i", os.path.join(out, "h264_flash_click.flv")], ["-f", "lavfi", "-i", CLICK_SOUND]],
                 ["-map", "{0}:v", "-map", "{1}:a", "-c:v", "copy", "-c:a", "aac", "-b:a", "128k",
                  os.path.join(out, "h264_aac_flash_click.flv")])])
    make_disposable(out, "cif_g12", "cif_disposable")
    index.append("h263 cif_disposable 352 288")
    for name, size in SCREEN_FFMPEG.items():
        w, h = size.split("x")
        index.append(f"screen {name} {int(w) & ~1} {int(h) & ~1}")
    for name, (w, h, bw, bh, n) in SCREEN_OWN.items():
        make_screen_own(out, name, w, h, bw, bh, n)
        index.append(f"screen {name} {w} {h}")
    open(os.path.join(out, "index.txt"), "w").write("\n".join(index) + "\n")
    # the references, by ffmpeg's C code, in one run
    refs = [h263_references(out, name) for name in list(H263) + ["cif_disposable"]]
    stage = os.path.join(out, "stage_qqvga")
    # (and scaled bilinearly to twice the size, as the stage draws them in the test)
    refs.append(decoded(stage + ".flv", (stage + ".bgra", "bgra", []),
                        (stage + "_x2.bgra", "bgra", ["-vf", "scale=320:240:flags=bilinear"])))
    h264 = os.path.join(out, "h264_qvga")
    refs.append(decoded(h264 + ".flv", (h264 + ".bgra", "bgra", []),
                        (h264 + "_480x360.bgra", "bgra", ["-frames:v", "1", "-vf", "scale=480:360:flags=bilinear"])))
    for name in list(SCREEN_FFMPEG) + list(SCREEN_OWN):
        refs.append(decoded(os.path.join(out, name + ".flv"), (os.path.join(out, name + ".bgr"), "bgr24", [])))
    for name, (size, targets) in SCALE.items():
        outputs = []
        for t in targets:
            tw, th = t.split("x")
            for flags, suffix in (("bilinear", ""), ("neighbor", ".near")):
                outputs += ["-map", "{0}:v", "-vf", f"scale={tw}:{th}:flags={flags}", "-f", "rawvideo",
                            "-pix_fmt", "bgra", os.path.join(out, f"{name}_{t}{suffix}.bgra")]
        refs.append(([["-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", size, "-i", os.path.join(out, name + ".yuv")]],
                     outputs))
    ffmpeg_run(refs, ["-cpuflags", "0"])


if __name__ == "__main__":
    main()
