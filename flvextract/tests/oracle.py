#!/usr/bin/python3
"""Runs the extraction program over FLV files and checks what it wrote against ffmpeg and ffprobe:
the MP3 must equal ffmpeg's stream copy byte for byte, the AVI must probe with the right codec tag,
size, frame count and rate, and its packets (as ffmpeg reads them) must hash equal to the FLV's
video payloads (as a small reader here reads them, so a file ffmpeg cannot probe is still checked);
when ffmpeg's copy passes no packet at all, the AVI's chunks are compared with the payloads here.
An FLV that ffprobe cannot read is noted, not failed; an AVI it cannot read is a failure of its own.

    oracle.py --out DIR [--fixtures DIR] [--corpus-env NAME] [--wine] -- PROGRAM...

--fixtures takes the fixture folder with its manifest (expected rates) and, for each fixture, what
ffprobe said and ffmpeg's stream copy of its MP3 when it was made; --corpus-env names an
environment variable that may hold a folder whose every .flv is checked too. With --wine the
program is a Windows program run through the given emulator and gets Z: paths.
"""
import argparse
import concurrent.futures
import csv
import filecmp
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

AVI_TAGS = {"flv1": "FLV1", "vp6f": "FLV4", "vp6a": "FLV4"}
failures = []
notes = []
FRAME_DATA_OFFSET = {4: 2, 5: 5}  # VP6, VP6 with alpha; 1 for every other codec
AVI_CODECS = {2: "FLV1", 4: "FLV4", 5: "FLV4"}


def fail(name, text):
    failures.append("%s: %s" % (name, text))


def read_flv(path):
    """The video codec id of the first video tag and every video tag's frame data, walked by tag
    sizes (a file cut short keeps what its last tag holds)."""
    with open(path, "rb") as f:
        data = f.read()
    codec, frames = None, []
    if data[:3] != b"FLV" or len(data) < 9:
        return codec, frames
    at = int.from_bytes(data[5:9], "big") + 4
    while at + 11 <= len(data):
        kind, size = data[at], int.from_bytes(data[at + 1:at + 4], "big")
        payload = data[at + 11:at + 11 + size]
        if kind == 9 and payload:
            if codec is None:
                codec = payload[0] & 15
            frames.append(payload[FRAME_DATA_OFFSET.get(payload[0] & 15, 1):])
        at += 11 + size + 4
    return codec, frames


def fake_vp6(path, codec=4):
    """Video tags marked VP6 (codec 4) or VP6 with alpha (codec 5) whose frame data is no VP6 at
    all: ffprobe cannot read the FLV ("dimensions not set"), the extraction copies the chunks all
    the same. Every seventh tag is shorter than the bytes before the frame data, so its chunk is
    empty."""
    out = bytearray(b"FLV\x01\x01\x00\x00\x00\x09\x00\x00\x00\x00")
    for i in range(30):
        first = (0x10 if i % 10 == 0 else 0x20) | codec
        if codec == 5:  # adjustment byte, 24-bit offset of the alpha data, then the sizes at 8 and 9
            body = bytes([first, 0x00, 0x00, 0x00, 0x80 + i, 0x7F, 0x7F, 0x00, 20, 15])
        else:
            body = bytes([first, 0x00, 0x7F, 0x7F, 0x00, 20, 15])
        body += bytes((i * 37 + k * 11) & 255 for k in range(200 + i))
        if i % 7 == 3:
            body = body[:1 + i % FRAME_DATA_OFFSET[codec]]
        ts = i * 40
        out += bytes([9]) + len(body).to_bytes(3, "big") + (ts & 0xFFFFFF).to_bytes(3, "big") + bytes([ts >> 24])
        out += b"\x00\x00\x00" + body + (11 + len(body)).to_bytes(4, "big")
    with open(path, "wb") as f:
        f.write(out)


def vp6a_inter_only(path):
    """Video tags marked VP6 with alpha (codec 5) whose frame data all begin with their first bit
    set, which VP6 reads as an inter picture: ffmpeg's stream copy waits for a key picture and
    passes no packet at all, though it reads every one (so the chunks are compared here)."""
    out = bytearray(b"FLV\x01\x01\x00\x00\x00\x09\x00\x00\x00\x00")
    for i in range(12):
        first = (0x10 if i % 4 == 0 else 0x20) | 5
        body = bytes([first, 0x00, 0x00, 0x00, 0x40 + i, 0x80 | (i * 29 & 0x7F)])
        body += bytes((i * 53 + k * 7 + 1) & 255 for k in range(40 + 3 * i))
        ts = i * 40
        out += bytes([9]) + len(body).to_bytes(3, "big") + (ts & 0xFFFFFF).to_bytes(3, "big") + bytes([ts >> 24])
        out += b"\x00\x00\x00" + body + (11 + len(body)).to_bytes(4, "big")
    with open(path, "wb") as f:
        f.write(out)


def avi_chunks(path):
    """The data of the video chunks ("00dc") of the AVI's movi list in order, or None when there is
    no such list."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(b"movi")
    if at < 8 or data[at - 8:at - 4] != b"LIST":
        return None
    end = min(len(data), at - 4 + 4 + int.from_bytes(data[at - 4:at], "little"))
    chunks, at = [], at + 4
    while at + 8 <= end:
        size = int.from_bytes(data[at + 4:at + 8], "little")
        if data[at:at + 4] == b"00dc":
            chunks.append(data[at + 8:at + 8 + size])
        at += 8 + size + (size & 1)
    return chunks


def avi_index_chunks(path):
    """The number of "00dc" entries in the AVI's index (idx1), empty chunks included."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.rfind(b"idx1")
    if at < 0:
        return None
    size = int.from_bytes(data[at + 4:at + 8], "little")
    entries = data[at + 8:at + 8 + size]
    return sum(1 for k in range(0, len(entries) - 15, 16) if entries[k:k + 4] == b"00dc")


PROBE_ENTRIES = ("stream=codec_type,codec_name,codec_tag_string,width,height,r_frame_rate,nb_frames,"
                 "nb_read_packets")


def streams_of(said):
    return {s["codec_type"]: s for s in json.loads(said).get("streams", [])}


def probe_streams(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_packets", "-show_entries", PROBE_ENTRIES, "-of", "json",
                          path], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return streams_of(out.stdout)


def ffmpeg_each(jobs):
    """jobs: (input, output arguments). One ffmpeg run for them all, since each start of ffmpeg
    costs more than these small files; when that run fails, one run each. The return codes."""
    if not jobs:
        return []
    args = ["ffmpeg", "-v", "error", "-y"]
    for path, _ in jobs:
        args += ["-i", path]
    for k, (_, out) in enumerate(jobs):
        args += [a.replace("{}", str(k)) for a in out]
    if subprocess.run(args, capture_output=True).returncode == 0:
        return [0] * len(jobs)
    return [subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", path] + [a.replace("{}", "0") for a in out],
                           capture_output=True).returncode for path, out in jobs]


def read_hashes(path):
    # size and hash only: time bases differ between FLV and AVI
    with open(path) as f:
        return [tuple(c.strip() for c in line.split(",")[4:6])
                for line in f.read().splitlines() if line and not line.startswith("#")]


def same_bytes(a, b):
    if os.path.getsize(a) != os.path.getsize(b):
        return False
    digests = []
    for p in (a, b):
        h = hashlib.sha256()
        with open(p, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                h.update(block)
        digests.append(h.digest())
    return digests[0] == digests[1]


def kept_answers(path, fixtures):
    """The fixture maker's ffprobe answer and stream copy of a fixture, the same for every build:
    for the fixture itself only (its own path, or a file with its bytes). Any other file is probed
    afresh, whatever its name."""
    if not fixtures:
        return None, None
    fixture = os.path.join(fixtures, os.path.basename(path))
    if not os.path.isfile(fixture) or (os.path.realpath(fixture) != os.path.realpath(path)
                                       and not same_bytes(fixture, path)):
        return None, None
    stem = fixture[:-4]
    known, ref = stem + ".ffprobe.json", stem + ".ref.mp3"
    return (known if os.path.isfile(known) else None), (ref if os.path.isfile(ref) else None)


class Job:
    """One FLV the program read: what it reported, the folder it wrote, and what the oracles say."""

    def __init__(self, path, labels, folder, fixtures):
        self.path, self.labels, self.folder = path, labels, folder
        self.name = os.path.relpath(path)
        self.mp3 = os.path.join(folder, re.sub(r"(?i)\.flv", ".mp3", os.path.basename(path)))
        self.avi = os.path.join(folder, "video.avi")
        self.codec, self.frames = read_flv(path)
        self.known, self.ref = kept_answers(path, fixtures)
        self.streams = self.avi_streams = self.hashes = None

    def probe(self):
        if self.known:
            with open(self.known) as f:
                self.streams = streams_of(f.read())
        else:
            self.streams = probe_streams(self.path)
        if self.codec in AVI_CODECS and os.path.exists(self.avi):
            self.avi_streams = probe_streams(self.avi)

    def mp3_audio(self):
        a = (self.streams or {}).get("audio")
        return a is not None and a["codec_name"] == "mp3"

    def avi_video(self):
        return self.codec in AVI_CODECS and (self.avi_streams or {}).get("video")


def take_oracles(jobs):
    """ffprobe on each file (a few at once), then ffmpeg's stream copies of the MP3 sound and of
    the AVIs' video packets, each kind in one run."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(Job.probe, [j for j in jobs if j.labels is not None]))
    copies = [j for j in jobs if j.labels is not None and j.mp3_audio() and not j.ref]
    for j in copies:
        j.ref = os.path.join(j.folder, "ffmpeg.ref.mp3")
    for j, code in zip(copies, ffmpeg_each([(j.path, ["-map", "{}:a", "-c", "copy", "-id3v2_version", "0",
                                                      "-write_xing", "0", "-f", "mp3", j.ref]) for j in copies])):
        if code != 0:
            fail(j.name, "ffmpeg could not copy the MP3 sound")
    hashed = [j for j in jobs if j.labels is not None and j.avi_video()]
    for j, code in zip(hashed, ffmpeg_each([(j.avi, ["-map", "{}:v", "-c", "copy", "-f", "framemd5",
                                                     j.avi + ".framemd5"]) for j in hashed])):
        j.hashes = read_hashes(j.avi + ".framemd5") if code == 0 else None


def check(job, rates):
    name, path = job.name, job.path
    if job.labels is None:
        fail(name, "the program reported nothing")
        return
    if job.labels.get("lblProgressText") != "提取完毕。":
        fail(name, "status %r" % job.labels.get("lblProgressText"))
    streams = job.streams
    if streams is None:
        notes.append("%s: oracle could not read the FLV; checked against the reader here" % name)
        streams = {}
    mp3 = job.mp3
    a = streams.get("audio")
    if a and a["codec_name"] == "mp3":
        ref = job.ref
        if not os.path.exists(mp3):
            fail(name, "no MP3 written")
        elif not os.path.exists(ref):
            pass  # failed above: ffmpeg could not copy it
        elif not filecmp.cmp(ref, mp3, shallow=False):
            fail(name, "MP3 differs from ffmpeg's stream copy (%d vs %d bytes)"
                 % (os.path.getsize(mp3), os.path.getsize(ref)))
    elif os.path.exists(mp3):
        fail(name, "an MP3 was written for %s audio" % (a["codec_name"] if a else "no"))

    avi = job.avi
    codec, frames = job.codec, job.frames
    v = streams.get("video")
    if codec in AVI_CODECS:
        got = job.avi_streams
        if os.path.exists(avi) and got is None:
            fail(name, "oracle could not read the AVI")
            return
        gv = (got or {}).get("video")
        if not gv:
            fail(name, "no AVI video stream")
            return
        # one chunk per video tag; ffmpeg passes over the empty ones (a tag no longer than the bytes
        # before its frame data), so its packets are the chunks that hold something
        want_frames = len(frames)
        filled = [f for f in frames if f]
        checks = [("codec tag", gv["codec_tag_string"], AVI_CODECS[codec]),
                  ("frames in header", gv.get("nb_frames"), want_frames),
                  ("chunks in index", avi_index_chunks(avi), want_frames),
                  ("packets", gv.get("nb_read_packets"), len(filled))]
        if v and v["codec_name"] == "flv1":
            checks.append(("size", "%sx%s" % (gv["width"], gv["height"]), "%sx%s" % (v["width"], v["height"])))
        if rates.get(path, "-") != "-":
            checks.append(("rate", gv["r_frame_rate"], rates[path]))
        for what, have, want in checks:
            if str(have) != str(want):
                fail(name, "AVI %s %s, expected %s" % (what, have, want))
        have = job.hashes
        if have is None:
            fail(name, "oracle could not read the AVI's packets")
        elif not have and filled:
            # ffmpeg read the packets (counted above) but passed none: its copy found no key picture
            notes.append("%s: ffmpeg passed no packet of the AVI; its chunks compared with the FLV's tags" % name)
            if avi_chunks(avi) != frames:
                fail(name, "AVI chunks differ from the FLV's video tags")
        elif have != [(str(len(f)), hashlib.md5(f).hexdigest()) for f in filled]:
            fail(name, "AVI packets differ from the FLV's video tags")
    elif os.path.exists(avi):
        fail(name, "an AVI was written for %s video" % (v["codec_name"] if v else "no"))


def to_windows(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--fixtures")
    ap.add_argument("--corpus-env")
    ap.add_argument("--wine", action="store_true")
    ap.add_argument("program", nargs="+")
    args = ap.parse_args()

    files, rates = [], {}
    if args.fixtures:
        with open(os.path.join(args.fixtures, "manifest.tsv"), encoding="utf-8") as f:
            for row in csv.DictReader(f, delimiter="\t"):
                files.append(os.path.join(args.fixtures, row["name"] + ".flv"))
                rates[files[-1]] = row["rate"]
    corpus = os.environ.get(args.corpus_env, "") if args.corpus_env else ""
    if corpus:
        for root, _, names in os.walk(corpus):
            files += sorted(os.path.join(root, n) for n in names if n.lower().endswith(".flv"))
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    if args.fixtures:
        for codec in (4, 5):
            files.append(os.path.join(out, "fake_vp6_codec%d.flv" % codec))
            fake_vp6(files[-1], codec)
        files.append(os.path.join(out, "vp6a_inter_only.flv"))
        vp6a_inter_only(files[-1])
    conv = to_windows if args.wine else os.path.abspath
    # one process for all files; file k writes into OUT/k/
    run = subprocess.run(args.program + ["--video", "--answer", "yes", "--numbered", "--out", conv(out)]
                         + [conv(p) for p in files], capture_output=True)
    sys.stderr.write(run.stderr.decode("utf-8", "replace"))
    results, current = [], None
    for line in run.stdout.decode("utf-8", "replace").splitlines():
        if line.startswith("file "):
            current = {}
            results.append(current)
        elif current is not None and "=" in line:
            k, v = line.split("=", 1)
            current[k] = v
    jobs = [Job(path, results[k] if k < len(results) else None, os.path.join(out, str(k)), args.fixtures)
            for k, path in enumerate(files)]
    take_oracles(jobs)
    for job in jobs:
        check(job, rates)

    for n in notes:
        print("NOTE", n)
    for f in failures:
        print("FAIL", f)
    print("%d files checked, %d failures" % (len(jobs), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
