#!/usr/bin/python3
"""The oracle on a user's own file that happens to carry a fixture's name: it is judged by what
ffprobe says of it, not by the fixture maker's answers for the fixture of that name. A corpus
folder holds a 320 x 240 FLV with ADPCM sound named "adpcm.flv"; the fixtures folder holds only
the fixture "adpcm.flv" (176 x 144) with its kept answers, and a copy of another fixture under its
own name in the corpus, which the kept answers serve.
    oracle_corpus_test.py --fixtures DIR --out DIR [--wine] -- PROGRAM...
"""
import argparse
import csv
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--fixtures", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--wine", action="store_true")
    ap.add_argument("program", nargs="+")
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    fixtures, corpus = os.path.join(out, "fixtures"), os.path.join(out, "corpus")
    os.makedirs(fixtures)
    os.makedirs(corpus)
    keep = ("adpcm", "h263_code2_stereo44")
    with open(os.path.join(args.fixtures, "manifest.tsv"), encoding="utf-8") as f:
        reader = csv.DictReader(f, delimiter="\t")
        rows = [r for r in reader if r["name"] == keep[0]]
        fields = reader.fieldnames
    with open(os.path.join(fixtures, "manifest.tsv"), "w", encoding="utf-8", newline="") as f:
        w = csv.DictWriter(f, fieldnames=fields, delimiter="\t")
        w.writeheader()
        w.writerows(rows)
    for name in os.listdir(args.fixtures):
        if name.split(".")[0] in keep:
            os.symlink(os.path.join(args.fixtures, name), os.path.join(fixtures, name))
    shutil.copy(os.path.join(args.fixtures, keep[1] + ".flv"), corpus)
    made = subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=15",
                           "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050", "-t", "2", "-c:v", "flv1",
                           "-c:a", "adpcm_swf", "-ar", "22050", os.path.join(corpus, "adpcm.flv")])
    if made.returncode != 0:
        print("FAIL ffmpeg could not make the corpus file")
        return 1
    env = dict(os.environ, ZAVFLV_ORACLE_TEST_CORPUS=corpus)
    run = subprocess.run([sys.executable, os.path.join(HERE, "oracle.py"), "--out", os.path.join(out, "run"),
                          "--fixtures", fixtures, "--corpus-env", "ZAVFLV_ORACLE_TEST_CORPUS"]
                         + (["--wine"] if args.wine else []) + ["--"] + args.program,
                         env=env, capture_output=True, text=True)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if "6 files checked" not in run.stdout:
        print("FAIL the oracle did not check the fixture, the three files it makes and the two corpus files")
        return 1
    return run.returncode


if __name__ == "__main__":
    sys.exit(main())
