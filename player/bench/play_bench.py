#!/usr/bin/env python3
"""Playback cost of ZavFlv.exe under Wine against its floor, measured side by side.

A 60 s 640 x 480 25 fps FLV1 + MP3 clip plays in the program's default window; the floor program
converts a prepared frame and draws it into a pane of the same size with StretchDIBits (HALFTONE)
25 times a second with waveOut playing. Both run in turns, several rounds, on one Wine prefix and
display, so the machine's load weighs on both. CPU comes from Linux (/proc/PID/stat): the
program's process, and with it the wineserver and the X server. mpv plays the clip natively on the
same display when it is installed, for the record.
  play_bench.py WIN64_BUILD [rounds] [seconds]
"""
import os
import shutil
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.path.abspath(sys.argv[1])
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 4
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 12
warm = 5.0
harness = os.path.join(root, "cmake", "wine-run.sh")
state = os.path.join(build, "wine")
work = os.path.join(build, "play-bench")
os.makedirs(work, exist_ok=True)
clip = os.path.join(work, "640x480_60s.flv")
if not os.path.exists(clip) or os.path.getsize(clip) == 0:
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                    "-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=60,scroll=h=0.002:v=0.001",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=60", "-ac", "2",
                    "-c:v", "flv", "-b:v", "800k", "-g", "250", "-c:a", "libmp3lame", "-b:a", "128k", clip],
                   check=True)
# a program folder of its own: the program and a configuration that asks no association question
folder = os.path.join(work, "program")
os.makedirs(folder, exist_ok=True)
shutil.copy(os.path.join(build, "program", "ZavFlv.exe"), folder)
with open(os.path.join(folder, "Config.xml"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<config><player hint="false"/><skin name="Vista"/></config>\n')

def xvfb_alive():
    try:
        with open(os.path.join(state, "xvfb.pid")) as f:
            os.kill(int(f.read()), 0)
        return True
    except (OSError, ValueError):
        return False


# a display and server started here are stopped at the end; one already running stays
stop_wine = not xvfb_alive()
subprocess.run([harness, state, "--start"], check=True)
env = dict(os.environ)
for part in subprocess.run([harness, state, "--env"], check=True, capture_output=True, text=True).stdout.split():
    if "=" in part and not part.startswith("export"):
        k, v = part.split("=", 1)
        env[k] = v.strip("'")
env["LC_ALL"] = "zh_CN.UTF-8"
env["ZAVFLV_SERVER"] = "http://127.0.0.1:9"
# as the test harness starts Wine: without address randomisation (cmake/wine-run.sh says why)
wine = ["setarch", os.uname().machine, "--addr-no-randomize", "/usr/lib/wine/wine64"]


def win(p):
    return "Z:" + p.replace("/", "\\")


def ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def wineserver_pid():
    prefix = "WINEPREFIX=" + env["WINEPREFIX"]
    for d in os.listdir("/proc"):
        if not d.isdigit():
            continue
        try:
            if not os.readlink(f"/proc/{d}/exe").endswith(("wineserver64", "wineserver")):
                continue
            with open(f"/proc/{d}/environ", "rb") as f:
                if prefix.encode() in f.read().split(b"\0"):
                    return int(d)
        except OSError:
            pass
    return None


with open(os.path.join(state, "xvfb.pid")) as f:
    xvfb = int(f.read())
server = wineserver_pid()
hz = os.sysconf("SC_CLK_TCK")

variants = {
    "ZavFlv": ([*wine, win(os.path.join(folder, "ZavFlv.exe")), win(clip)], folder),
    "floor": ([*wine, win(os.path.join(build, "player", "player_play_floor.exe")), "266", "224"], work),
}
if shutil.which("mpv"):
    menv = dict(env)
    variants["mpv"] = (["mpv", "--no-config", "--really-quiet", "--vo=x11", "--ao=alsa", "--geometry=266x224",
                        "--autofit=266x224", "--no-osc", clip], work)

results = {name: ([], []) for name in variants}
for r in range(rounds):
    for name, (cmd, cwd) in variants.items():
        p = subprocess.Popen(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        time.sleep(warm)  # start-up and the first second of playing are not part of the figure
        a = (ticks(p.pid), ticks(server), ticks(xvfb), time.monotonic())
        time.sleep(seconds)
        b = (ticks(p.pid), ticks(server), ticks(xvfb), time.monotonic())
        p.terminate()
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
        wall = b[3] - a[3]
        own = 100.0 * (b[0] - a[0]) / hz / wall
        # mpv talks to X only; the wineserver idles beside it
        rest = 100.0 * ((b[1] - a[1] if name != "mpv" else 0) + (b[2] - a[2])) / hz / wall
        results[name][0].append(own)
        results[name][1].append(own + rest)
        print(f"round {r + 1} {name}: process {own:.1f} %, with wineserver and X {own + rest:.1f} %", flush=True)


def median(v):
    v = sorted(v)
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2


for name, (own, total) in results.items():
    print(f"{name} median: process {median(own):.1f} % of a core, with wineserver and X {median(total):.1f} %")
print(f"playback ratio ZavFlv/floor, process CPU: {median(results['ZavFlv'][0]) / median(results['floor'][0]):.2f}")
print(f"playback ratio ZavFlv/floor, with wineserver and X: "
      f"{median(results['ZavFlv'][1]) / median(results['floor'][1]):.2f}")
if "mpv" in results:
    print(f"mpv natively, same display and size: process {median(results['mpv'][0]):.1f} %, "
          f"with X {median(results['mpv'][1]):.1f} %")
if stop_wine:
    subprocess.run([harness, state, "--stop"])
