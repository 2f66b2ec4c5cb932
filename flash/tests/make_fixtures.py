#!/usr/bin/python3
"""Makes the Flash stand-in's fixtures with ffmpeg, zlib and ImageMagick, and what ffprobe says
about each (the tests' expectations).

    make_fixtures.py OUT_DIR

For every NAME.flv a NAME.probe holds lines "duration D", "size W H" and one line per packet:
"v MS KEY SIZE" or "a MS SIZE" (ffprobe's packet times in ms, key flag, payload size).
For every NAME.swf a NAME.probe holds "frames N" and "rate R" (ffprobe -count_frames).
overlay_WxH_F.bmp: the pause overlay of frame F drawn by ImageMagick on a WxH control.
adpcm_*.flv hold ADPCM sound: ffmpeg's encoding (4-bit codes) of a tone, and random bytes for the
other code sizes (any bits after the first two, which give the code size, are ADPCM data), in tags
of many lengths (cut packets too); NAME.s16 is ffmpeg's decoding of NAME.flv.
Run through testsupport/fixture_stamp.py, which keeps them while what made them stays the same.
"""
import concurrent.futures
import json
import os
import random
import re
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testsupport"))
from fixture_tools import convert_run, ffmpeg_run  # noqa: E402

MARKER_H = os.path.join(HERE, "..", "..", "resources", "player_movie_marker.h")

# name: (video (codec args, size, rate) or None, audio (codec, rate, channels) or None, seconds, extra)
FLVS = {
    "v_mp3_22k_mono": (("160x120", "10"), ("mp3", 22050, 1), 4, []),
    "v_mp3_44k_stereo": (("320x240", "15"), ("mp3", 44100, 2), 4, []),
    "audio_only": (None, ("mp3", 44100, 2), 3, []),
    "video_only": (("176x144", "12"), None, 3, []),
    "no_metadata": (("160x120", "10"), ("mp3", 22050, 1), 3, ["-flvflags", "no_metadata"]),
    "tiny": (("32x24", "2"), None, 1, []),
    "long": (("160x120", "10"), ("mp3", 22050, 1), 8, []),
    "pcm": (("160x120", "10"), ("pcm_s16le", 22050, 2), 2, []),
    "nellymoser": (("160x120", "10"), ("nellymoser", 22050, 1), 2, []),
    # the ends of items: a numbered picture per frame; the long one small (tiny pictures, thin sound)
    "end_2s": (("160x120", "25"), ("mp3", 22050, 1), 2, []),
    "end_5s": (("160x120", "25"), ("mp3", 22050, 1), 5, []),
    "end_60s": (("64x48", "10"), ("mp3", 22050, 1), 60, ["-b:a", "24k"]),
}
OVERLAY_SIZES = [(320, 240), (400, 240), (200, 300)]
OVERLAY_OPACITY = [42, 57, 71, 86, 100, 88, 77, 65, 54, 42]


def probe_flv(path):
    out = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-show_packets", "-show_streams", "-show_format", "-of", "json", path],
        check=True, capture_output=True).stdout)
    lines = [f"duration {out['format'].get('duration', '0')}"]
    kinds = {s["index"]: s["codec_type"] for s in out.get("streams", [])}
    for s in out.get("streams", []):
        if s["codec_type"] == "video":
            lines.append(f"size {s.get('width', 0)} {s.get('height', 0)}")
    for p in out.get("packets", []):
        ms = round(float(p["pts_time"]) * 1000)
        if kinds[p["stream_index"]] == "video":
            lines.append(f"v {ms} {1 if 'K' in p.get('flags', '') else 0} {p['size']}")
        else:
            lines.append(f"a {ms} {p['size']}")
    return "\n".join(lines) + "\n"


def flv_job(out, name, shape):
    video, audio, secs, extra = shape
    inputs, maps = [], []
    if video:
        size, fps = video
        inputs.append(["-f", "lavfi", "-i", f"testsrc=size={size}:rate={fps}:duration={secs}"])
        maps += ["-map", "{0}:v", "-c:v", "flv", "-g", str(int(fps) * 1 or 1), "-q:v", "8"]
    if audio:
        codec, rate, ch = audio
        maps += ["-map", "{%d}:a" % len(inputs)]
        inputs.append(["-f", "lavfi", "-i", f"sine=frequency=1000:sample_rate={rate}:duration={secs}"])
        maps += ["-ac", str(ch), "-ar", str(rate)]
        maps += ["-c:a", "libmp3lame", "-b:a", "64k"] if codec == "mp3" else ["-c:a", codec]
    return inputs, maps + extra + [os.path.join(out, name + ".flv")]


def swf_body_compress(src, dst):
    data = open(src, "rb").read()
    assert data[:3] == b"FWS"
    open(dst, "wb").write(b"CWS" + data[3:8] + zlib.compress(data[8:]))


def probe_swf(path):
    out = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-count_frames", "-show_streams", "-of", "json", path],
        check=True, capture_output=True).stdout)
    v = [s for s in out["streams"] if s["codec_type"] == "video"][0]
    num, den = v["r_frame_rate"].split("/")
    return f"frames {v['nb_read_frames']}\nrate {float(num) / float(den)}\n"


def rect_bits(values, nbits):
    bits = format(nbits, "05b") + "".join(format(v & ((1 << nbits) - 1), f"0{nbits}b") for v in values)
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def swf_tag(code, data):
    return struct.pack("<HI", code << 6 | 0x3F, len(data)) + data


def player_movie(path):
    marker = re.search(r'kPlayerMovieMarker\[\] = "([^"]*)"', open(MARKER_H).read()).group(1)
    body = rect_bits([0, 6400, 0, 4800], 15) + struct.pack("<BBH", 0, 12, 1)
    body += swf_tag(69, struct.pack("<I", 0x10))  # FileAttributes: has metadata
    body += swf_tag(77, f"<rdf:RDF><dc:title>{marker}</dc:title></rdf:RDF>".encode() + b"\0")
    body += swf_tag(9, b"\0\0\0") + swf_tag(1, b"") + swf_tag(0, b"")
    open(path, "wb").write(b"CWS\x08" + struct.pack("<I", len(body) + 8) + zlib.compress(body))


def overlay(w, h, frame):
    s = min(w / 320, h / 240)
    ox, oy = (w - 320 * s) / 2, (h - 240 * s) / 2

    def X(x):
        return ox + x * s - 0.5

    def Y(y):
        return oy + y * s - 0.5
    a = OVERLAY_OPACITY[frame] / 100
    draw = ["-fill", "rgba(102,102,102,0.65)",
            "-draw", f"roundrectangle {X(139.2)},{Y(104.2)} {X(180.8)},{Y(145.8)} {5 * s},{5 * s}",
            "-fill", f"rgba(255,255,255,{a})",
            "-draw", f"rectangle {X(148.75)},{Y(114.5)} {X(156.75)},{Y(135.5)}",
            "-draw", f"rectangle {X(163.25)},{Y(114.5)} {X(171.25)},{Y(135.5)}"]
    return ["-size", f"{w}x{h}", "xc:black"] + draw + ["-type", "TrueColor"]


def flv_audio(path, flags, payloads, rate):
    """An FLV of audio tags, each `flags` and a payload, timed by the sound before it."""
    data = bytearray(b"FLV\x01\x04\x00\x00\x00\x09" + bytes(4))
    ms = 0
    for frames, p in payloads:
        body = bytes([flags]) + p
        t = round(ms * 1000 / rate)
        data += bytes([8]) + len(body).to_bytes(3, "big") + (t & 0xFFFFFF).to_bytes(3, "big") + bytes([t >> 24])
        data += bytes(3) + body + (11 + len(body)).to_bytes(4, "big")
        ms += frames
    open(path, "wb").write(data)


def adpcm_frames(p, ch):
    # samples a channel in an ADPCM payload: 4096 a packet, a cut packet what its bits hold
    bits, left = (p[0] >> 6) + 2, len(p) * 8 - 2
    packet = ch * (22 + bits * 4095)
    n = left // packet * 4096
    if left % packet >= 22 * ch:
        n += 1 + (left % packet - 22 * ch) // (bits * ch)
    return n


ADPCM_TONES = {"adpcm_mono22": ("sine=frequency=440:sample_rate=22050:duration=1.5", 1),
               "adpcm_stereo44": ("aevalsrc=0.5*sin(2*PI*(300+400*t)*t)|0.4*sin(2*PI*(700-200*t)*t):s=44100:d=1.2", 2)}


def make_adpcm(out):
    """The FLVs of random ADPCM bytes (ffmpeg made the tones'); their names and the tones'."""
    names = list(ADPCM_TONES)
    rnd = random.Random(41)
    for bits in (2, 3, 5):
        for ch, rate_code in ((1, 1), (2, 3)):
            payloads = []
            for size in (3000, 3, 1, 2053, 700, 4, 9000, 37):
                p = bytearray(rnd.randrange(256) for _ in range(size))
                p[0] = (bits - 2) << 6 | p[0] & 0x3F
                payloads.append((adpcm_frames(p, ch), bytes(p)))
            name = f"adpcm_{bits}bit_{'stereo' if ch == 2 else 'mono'}"
            flv_audio(os.path.join(out, name + ".flv"), 0x10 | rate_code << 2 | 2 | (ch - 1), payloads,
                      [5512, 11025, 22050, 44100][rate_code])
            names.append(name)
    return names


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    # everything ffmpeg encodes, in one run
    jobs = [flv_job(out, name, shape) for name, shape in FLVS.items()]
    # the ACM oracle: a sine's MP3 in an FLV (and below ffmpeg's decoding of the same MP3); the AAC
    # oracle: the same for ffmpeg's AAC encoder (LC, 48 kHz stereo)
    jobs += [([["-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=2"]],
              ["-map", "{0}:a", "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", os.path.join(out, "sine.flv")]),
             ([["-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=2"]],
              ["-map", "{0}:a", "-ac", "2", "-c:a", "aac", "-b:a", "160k", os.path.join(out, "sine_aac.flv")])]
    # SWF: ffmpeg's swf muxer (below its zlib form, and damaged ones)
    plain = os.path.join(out, "plain.swf")
    jobs.append(([["-f", "lavfi", "-i", "testsrc=size=160x120:rate=8:duration=3"]],
                 ["-map", "{0}:v", "-c:v", "flv", "-f", "swf", plain]))
    jobs += [([["-f", "lavfi", "-i", source]], ["-map", "{0}:a", "-ac", str(ch), "-c:a", "adpcm_swf",
                                               os.path.join(out, name + ".flv")])
             for name, (source, ch) in ADPCM_TONES.items()]
    ffmpeg_run(jobs)
    # ffprobe reads one file a run; a few at once keep the wall time short
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        probes = list(pool.map(lambda name: probe_flv(os.path.join(out, name + ".flv")), FLVS))
        plain_probe = probe_swf(plain)
    for name, probe in zip(FLVS, probes):
        with open(os.path.join(out, name + ".probe"), "w") as f:
            f.write(probe)
    with open(os.path.join(out, "plain.probe"), "w") as f:
        f.write(plain_probe)
    # cut short during a download
    data = open(os.path.join(out, "v_mp3_44k_stereo.flv"), "rb").read()
    open(os.path.join(out, "truncated.flv"), "wb").write(data[:len(data) * 6 // 10])
    swf_body_compress(plain, os.path.join(out, "plain_cws.swf"))
    data = open(plain, "rb").read()
    open(os.path.join(out, "zws.swf"), "wb").write(b"ZWS" + data[3:])
    cws = open(os.path.join(out, "plain_cws.swf"), "rb").read()
    open(os.path.join(out, "bad_cws.swf"), "wb").write(cws[:8] + bytes(b ^ 0x55 for b in cws[8:40]) + cws[40:])
    player_movie(os.path.join(out, "player.swf"))
    # ffmpeg's decodings, in one run (it says so of ADPCM tags too short for a sample, and goes on)
    ffmpeg_run([([["-i", os.path.join(out, name + ".flv")]],
                 ["-map", "{0}:a", "-f", "s16le", "-acodec", "pcm_s16le", os.path.join(out, name + ".s16")])
                for name in ["sine", "sine_aac"] + make_adpcm(out)], ["-loglevel", "fatal"])
    convert_run([overlay(w, h, frame) + [f"BMP3:{os.path.join(out, f'overlay_{w}x{h}_{frame}.bmp')}"]
                 for w, h in OVERLAY_SIZES for frame in range(10)])


if __name__ == "__main__":
    main()
