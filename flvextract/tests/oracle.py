#!/usr/bin/python3
"""Runs the extraction program over FLV files and checks what it wrote against ffmpeg and ffprobe:
the MP3 must equal ffmpeg's stream copy byte for byte, the AVI must probe with the right codec tag,
size, frame count and rate, and its packets must hash equal to the FLV's video packets.

    oracle.py --out DIR [--fixtures DIR] [--corpus-env NAME] [--wine] -- PROGRAM...

--fixtures takes the fixture folder with its manifest (expected rates); --corpus-env names an
environment variable that may hold a folder whose every .flv is checked too. With --wine the
program is a Windows program run through the given emulator and gets Z: paths.
"""
import argparse
import concurrent.futures
import csv
import filecmp
import json
import os
import re
import shutil
import subprocess
import sys

AVI_TAGS = {"flv1": "FLV1", "vp6f": "FLV4", "vp6a": "FLV4"}
failures = []  # appended from several threads (list.append is atomic)


def fail(name, text):
    failures.append("%s: %s" % (name, text))


def probe_streams(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_packets", "-show_entries",
                          "stream=codec_type,codec_name,codec_tag_string,width,height,r_frame_rate,"
                          "nb_frames,nb_read_packets", "-of", "json", path],
                         capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return {s["codec_type"]: s for s in json.loads(out.stdout).get("streams", [])}


def packet_hashes(path, stream):
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:" + stream, "-c", "copy",
                          "-f", "framemd5", "-"], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    # size and hash only: time bases differ between FLV and AVI
    return [tuple(c.strip() for c in line.split(",")[4:6])
            for line in out.stdout.splitlines() if line and not line.startswith("#")]


def check(job, rates):
    path, labels, folder = job
    name = os.path.relpath(path)
    if labels is None:
        fail(name, "the program reported nothing")
        return
    if labels.get("lblProgressText") != "提取完毕。":
        fail(name, "status %r" % labels.get("lblProgressText"))
    streams = probe_streams(path) or {}
    mp3 = os.path.join(folder, re.sub(r"(?i)\.flv", ".mp3", os.path.basename(path)))
    a = streams.get("audio")
    if a and a["codec_name"] == "mp3":
        ref = os.path.join(folder, "ffmpeg.ref.mp3")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", path, "-map", "0:a", "-c", "copy",
                        "-id3v2_version", "0", "-write_xing", "0", "-f", "mp3", ref], check=True)
        if not os.path.exists(mp3):
            fail(name, "no MP3 written")
        elif not filecmp.cmp(ref, mp3, shallow=False):
            fail(name, "MP3 differs from ffmpeg's stream copy (%d vs %d bytes)"
                 % (os.path.getsize(mp3), os.path.getsize(ref)))
    elif os.path.exists(mp3):
        fail(name, "an MP3 was written for %s audio" % (a["codec_name"] if a else "no"))

    avi = os.path.join(folder, "video.avi")
    v = streams.get("video")
    if v and v["codec_name"] in AVI_TAGS:
        got = probe_streams(avi) if os.path.exists(avi) else None
        gv = (got or {}).get("video")
        if not gv:
            fail(name, "no AVI video stream")
            return
        want_frames = v["nb_read_packets"]
        checks = [("codec tag", gv["codec_tag_string"], AVI_TAGS[v["codec_name"]]),
                  ("frames in header", gv.get("nb_frames"), want_frames),
                  ("packets", gv.get("nb_read_packets"), want_frames)]
        if v["codec_name"] == "flv1":
            checks.append(("size", "%sx%s" % (gv["width"], gv["height"]), "%sx%s" % (v["width"], v["height"])))
        if rates.get(path, "-") != "-":
            checks.append(("rate", gv["r_frame_rate"], rates[path]))
        for what, have, want in checks:
            if str(have) != str(want):
                fail(name, "AVI %s %s, expected %s" % (what, have, want))
        if packet_hashes(avi, "v") != packet_hashes(path, "v"):
            fail(name, "AVI packets differ from the FLV's video packets")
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
    if not files:
        print("no FLV files to check")
        return 0

    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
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
    jobs = [(path, results[k] if k < len(results) else None, os.path.join(out, str(k)))
            for k, path in enumerate(files)]

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        list(pool.map(lambda job: check(job, rates), jobs))

    for f in failures:
        print("FAIL", f)
    print("%d files checked, %d failures" % (len(jobs), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
