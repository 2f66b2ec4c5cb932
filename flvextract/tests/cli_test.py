#!/usr/bin/python3
"""flvextract_cli with names outside ASCII, and its exit code: 0 only for a run that ended
"提取完毕。".
    cli_test.py --fixtures DIR --out DIR [--wine] -- PROGRAM...
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--fixtures", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--wine", action="store_true")
    ap.add_argument("program", nargs="+")
    args = ap.parse_args()
    conv = (lambda p: "Z:" + os.path.abspath(p).replace("/", "\\")) if args.wine else os.path.abspath
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    fixture = os.path.join(args.fixtures, "h263_code2_stereo44.flv")
    good = os.path.join(out, "视频 片段.flv")
    shutil.copy(fixture, good)
    not_flv = os.path.join(out, "文本.flv")
    with open(not_flv, "w") as f:
        f.write("just some text")
    damaged = os.path.join(out, "damaged.flv")
    data = bytearray(open(fixture, "rb").read())
    data[13 + 1:13 + 4] = (int.from_bytes(data[14:17], "big") + 1).to_bytes(3, "big")  # first tag's size
    open(damaged, "wb").write(data)

    env = dict(os.environ)
    env.pop("LANG", None)
    env.pop("LC_ALL", None)  # natively the C locale: names must not go through it
    failures = []
    cases = [("names outside ASCII", good, 0, os.path.join("输出 目录", "视频 片段.flv", "视频 片段.mp3")),
             ("no FLV file", not_flv, 1, None),
             ("damaged tag size", damaged, 1, None)]
    for what, source, code, mp3 in cases:
        folder = os.path.join(out, "输出 目录")
        run = subprocess.run(args.program + ["--out", conv(folder), conv(source)], capture_output=True, env=env)
        text = run.stdout.decode("utf-8", "replace") + run.stderr.decode("utf-8", "replace")
        if run.returncode != code:
            failures.append("%s: exit code %d, expected %d\n%s" % (what, run.returncode, code, text))
        if mp3:
            ref = os.path.join(args.fixtures, "h263_code2_stereo44.ref.mp3")
            path = os.path.join(out, mp3)
            if not os.path.exists(path) or not filecmp.cmp(ref, path, shallow=False):
                failures.append("%s: %s missing or not ffmpeg's stream copy" % (what, mp3))
        if what == "damaged tag size" and "lblProgressText=提取失败。" not in text:
            failures.append("%s: status not 提取失败。\n%s" % (what, text))
    for f in failures:
        print("FAIL", f)
    print("%d passed, %d failed" % (len(cases) - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
