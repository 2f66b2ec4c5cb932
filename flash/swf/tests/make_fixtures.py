#!/usr/bin/python3
"""Makes the movies with embedded video and sound, and ffmpeg's decoding of them as the reference.

    make_fixtures.py OUT_DIR

video_qvga.swf (320x240, 2 s, MP3 22050 Hz mono stream sound) and video_vga.swf (640x480, 1 s, MP3
44100 Hz stereo; rising tones, so the decoders' delays are found without doubt) are written by ffmpeg's SWF muxer: Sorenson H.263 in DefineVideoStream/VideoFrame,
placed anew each frame with the frame number as its ratio. screen_qvga.swf wraps ffmpeg's Screen
Video (from an FLV) the same way, written here. pcm_stereo.swf holds linear PCM stream sound
(44100 Hz, 16-bit stereo, SoundStreamHead2/SoundStreamBlock) and an event sound (DefineSound with
StartSound at frame 3, PCM 22050 Hz mono). NAME.bgra is ffmpeg's decoding of NAME.swf's video,
converted by its C converter (`-cpuflags 0`, `-idct simple`: the same on every machine); NAME.s16 is
ffmpeg's decoding of its stream sound; pcm_stereo.event.s16 ffmpeg's decoding of its event sound.
adpcm.swf holds ADPCM: stream sound whose blocks are the packets ffmpeg's encoder wrote into an FLV
(22050 Hz mono), and two event sounds, each one bit stream: ffmpeg's packets of a stereo tone
(44100 Hz) joined, and random bytes read as 5-bit codes (11025 Hz mono); adpcm.s16, adpcm.event1.s16
and adpcm.event2.s16 are ffmpeg's decodings of them.
Run through testsupport/fixture_stamp.py, which keeps them while what made them stays the same.
"""
import os
import random
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport"))
from fixture_tools import ffmpeg_run  # noqa: E402

SOURCE = "testsrc2=size={size}:rate={rate}:duration={secs},scroll=h=0.013:v=0.007"


def tag(code, body):
    if len(body) < 63 and code not in (6, 21, 35, 20, 36, 19, 61):
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 63, len(body)) + body


def swf_file(tags, width, height, rate, frames, version=8):
    # a frame rectangle of 0..width x 0..height pixels, in 16-bit fields
    bits = "{:05b}".format(16) + "".join("{:016b}".format(v) for v in (0, width * 20, 0, height * 20))
    bits += "0" * (-len(bits) % 8)
    rect = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    body = rect + struct.pack("<HH", int(rate * 256), frames) + b"".join(tags) + tag(0, b"")
    return b"FWS" + bytes([version]) + struct.pack("<I", 8 + len(body)) + body


def flv_payloads(path, kind=9):
    """The tags of one kind (9 video, 8 sound): the FLV video or sound byte, and the packet."""
    d = open(path, "rb").read()
    off = struct.unpack(">I", d[5:9])[0] + 4
    while off + 11 <= len(d):
        t, size = d[off], int.from_bytes(d[off + 1:off + 4], "big")
        if t == kind:
            yield d[off + 11], d[off + 12:off + 11 + size]
        off += 11 + size + 4


def joined_adpcm(payloads, ch):
    """Payloads of one whole packet each (as ffmpeg's encoder writes them) as one bit stream."""
    size = (payloads[0][0] >> 6) + 2
    bits = "{:02b}".format(size - 2)
    for p in payloads:
        bits += "".join(f"{b:08b}" for b in p)[2:2 + ch * (22 + size * 4095)]
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


ADPCM_TONES = {"mono": ("sine=frequency=440:sample_rate=22050:duration=1.5", 1),
               "stereo": ("aevalsrc=0.5*sin(2*PI*(300+400*t)*t)|0.4*sin(2*PI*(700-200*t)*t):s=44100:d=1.2", 2)}


def adpcm_jobs(out):
    return [([["-f", "lavfi", "-i", source]], ["-map", "{0}:a", "-ac", str(ch), "-c:a", "adpcm_swf",
                                              os.path.join(out, "adpcm_" + name + ".flv")])
            for name, (source, ch) in ADPCM_TONES.items()]


def make_adpcm(out):
    payloads = {}
    for name in ADPCM_TONES:
        flv = os.path.join(out, "adpcm_" + name + ".flv")
        payloads[name] = list(flv_payloads(flv, 8))
        os.remove(flv)
    flags, _ = payloads["mono"][0]
    head = bytes([flags & 0x0F, flags]) + struct.pack("<H", 4096)
    stereo = joined_adpcm([p for _, p in payloads["stereo"]], 2)
    noise = bytearray(random.Random(41).randrange(256) for _ in range(9001))
    noise[0] = 3 << 6 | noise[0] & 0x3F  # 5-bit codes
    tags = [tag(9, b"\x00\x00\x00"), tag(45, head),
            tag(14, struct.pack("<HBI", 7, payloads["stereo"][0][0], 4096 * len(payloads["stereo"])) + stereo),
            tag(14, struct.pack("<HBI", 8, 0x16, 9001 * 8 // 5) + bytes(noise)),  # ADPCM, 11 kHz, mono
            tag(15, struct.pack("<HB", 7, 0)), tag(15, struct.pack("<HB", 8, 0))]
    for _, p in payloads["mono"]:
        tags += [tag(19, p), tag(1, b"")]
    open(os.path.join(out, "adpcm.swf"), "wb").write(swf_file(tags, 100, 100, 22050 / 4096, len(payloads["mono"])))


def place(first, frame):
    if first:  # a character at depth 1 with an identity matrix
        return tag(26, bytes([0x16]) + struct.pack("<HH", 1, 1) + b"\x00" + struct.pack("<H", frame))
    return tag(26, bytes([0x11]) + struct.pack("<HH", 1, frame))


def screen_job(out, name, size):
    return ([["-f", "lavfi", "-i", SOURCE.format(size=size, rate=10, secs=2)]],
            ["-map", "{0}:v", "-c:v", "flashsv", "-g", "5", os.path.join(out, name + ".flv")])


def make_screen(out, name, size):
    """NAME.swf keeps the FLV video byte before each packet, as ffmpeg's SWF reader expects of Screen
    Video; NAME_bare.swf holds the packets alone."""
    flv = os.path.join(out, name + ".flv")
    packets = list(flv_payloads(flv))
    os.remove(flv)
    w, h = (int(v) for v in size.split("x"))
    for suffix, keep_byte in (("", True), ("_bare", False)):
        tags = [tag(9, b"\x20\x20\x20"), tag(60, struct.pack("<HHHHBB", 1, len(packets), w, h, 0, 3))]
        for n, (flags, p) in enumerate(packets):
            data = (bytes([flags]) if keep_byte else b"") + p
            tags += [place(n == 0, n), tag(61, struct.pack("<HH", 1, n) + data), tag(1, b"")]
        open(os.path.join(out, name + suffix + ".swf"), "wb").write(swf_file(tags, w, h, 10, len(packets)))


def pcm_jobs(out):
    return [([["-f", "lavfi", "-i", "sine=frequency=330:sample_rate=44100:duration=1.5"],
               ["-f", "lavfi", "-i", "sine=frequency=550:sample_rate=44100:duration=1.5"]],
             ["-filter_complex", "[{0}][{1}]amerge=inputs=2[merged]", "-map", "[merged]", "-f", "s16le", "-ac", "2",
              os.path.join(out, "pcm_stereo.source.s16")]),
            ([["-f", "lavfi", "-i", "sine=frequency=880:sample_rate=22050:duration=0.4"]],
             ["-map", "{0}:a", "-f", "s16le", os.path.join(out, "event.source.s16")])]


def make_pcm(out):
    """Stream sound in blocks of one frame's samples (44100 / 20 fps), an event sound at frame 3."""
    stream = os.path.join(out, "pcm_stereo.source.s16")
    event = os.path.join(out, "event.source.s16")
    pcm, ev = open(stream, "rb").read(), open(event, "rb").read()
    os.remove(stream)
    os.remove(event)
    per_frame = 44100 // 20
    frames = (len(pcm) // 4 + per_frame - 1) // per_frame
    # format 3 (linear PCM, little-endian), rate code 3 (44 kHz), 16-bit, stereo
    head = bytes([0x0F, 0x3F]) + struct.pack("<H", per_frame)
    tags = [tag(9, b"\x00\x00\x00"), tag(45, head),
            tag(14, struct.pack("<HBI", 7, 0x3A, len(ev) // 2) + ev)]  # PCM, 22 kHz, 16-bit, mono
    for n in range(frames):
        if n == 2:
            tags.append(tag(15, struct.pack("<HB", 7, 0)))
        tags += [tag(19, pcm[n * per_frame * 4:(n + 1) * per_frame * 4]), tag(1, b"")]
    open(os.path.join(out, "pcm_stereo.swf"), "wb").write(swf_file(tags, 100, 100, 20, frames))


def reference(out, name):
    return ([["-idct", "simple", "-i", os.path.join(out, name + ".swf")]],
            ["-map", "{0}:v", "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "bgra",
             os.path.join(out, name + ".bgra")])


def sound_reference(out, name, stream=0, suffix=""):
    return ([["-i", os.path.join(out, name + ".swf")]],
            ["-map", f"{{0}}:a:{stream}", "-f", "s16le", os.path.join(out, name + suffix + ".s16")])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    movies = {
        "video_qvga": ("320x240", 2, ["-g", "12", "-q:v", "3"], ["-ar", "22050", "-ac", "1", "-b:a", "64k"], 440),
        "video_vga": ("640x480", 1, ["-g", "25", "-q:v", "4"], ["-ar", "44100", "-ac", "2", "-b:a", "128k"], 620),
    }
    # what ffmpeg encodes, in one run
    jobs = [([["-f", "lavfi", "-i", SOURCE.format(size=size, rate=25, secs=secs)],
              ["-f", "lavfi", "-i",
               f"aevalsrc=0.4*sin(2*PI*({tone}+300*t)*t)|0.3*sin(2*PI*({tone}*1.5+200*t)*t):s=44100:d={secs}"]],
             ["-map", "{0}:v", "-map", "{1}:a", "-c:v", "flv", *video, "-c:a", "libmp3lame", *audio,
              os.path.join(out, name + ".swf")])
            for name, (size, secs, video, audio, tone) in movies.items()]
    ffmpeg_run(jobs + [screen_job(out, "screen_qvga", "320x240")] + pcm_jobs(out) + adpcm_jobs(out))
    make_screen(out, "screen_qvga", "320x240")
    make_pcm(out)
    make_adpcm(out)
    # the pictures by ffmpeg's C code, in one run; the sounds, in another (its decoders as they are)
    ffmpeg_run([reference(out, name) for name in list(movies) + ["screen_qvga"]], ["-cpuflags", "0"])
    ffmpeg_run([sound_reference(out, name) for name in movies] +
               [sound_reference(out, "pcm_stereo"),
                sound_reference(out, "pcm_stereo", 1, ".event"),  # ffmpeg's reader takes DefineSound as a stream too
                sound_reference(out, "adpcm"),
                sound_reference(out, "adpcm", 1, ".event1"),
                sound_reference(out, "adpcm", 2, ".event2")])


if __name__ == "__main__":
    main()
