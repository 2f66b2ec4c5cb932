#!/usr/bin/env python3
"""Playback cost of ZavFlv.exe under Wine against its floor, measured side by side.

A 60 s 640 x 480 25 fps FLV1 + MP3 clip plays in the program's default window; the floor program
converts a prepared frame and draws it into a pane of the same size with StretchDIBits (HALFTONE)
25 times a second with waveOut playing. Both run in turns, several rounds, on one Wine prefix and
display, so the machine's load weighs on both. CPU comes from Linux (/proc/PID/stat): the
program's process, and with it the wineserver and the X server. mpv plays the clip natively on the
same display when it is installed, for the record.
With --full-screen, a 1280 x 720 clip plays in full screen on a 1920 x 1080 screen of its own (a
double click on the picture, as a user gives it); the floor converts a prepared picture of the
drawn size and copies it one to one into a window covering the screen (no decoding: the program
needs about as much again for decoding and its window as in the default window, also measured).
ffmpeg with one thread decoding the clip and scaling it to the drawn size (bilinear, BGRA) gives a
second yardstick: its CPU time over the clip's length.
  play_bench.py WIN64_BUILD [rounds] [seconds] [--full-screen]
"""
import os
import resource
import shutil
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
full = "--full-screen" in sys.argv
argv = [a for a in sys.argv if a != "--full-screen"]
build = os.path.abspath(argv[1])
rounds = int(argv[2]) if len(argv) > 2 else 4
seconds = float(argv[3]) if len(argv) > 3 else 12
warm = 5.0
harness = os.path.join(root, "cmake", "wine-run.sh")
state = os.path.join(build, "wine-full-screen" if full else "wine")
work = os.path.join(build, "play-bench")
os.makedirs(work, exist_ok=True)
clip_w, clip_h, rate = (1280, 720, "2500k") if full else (640, 480, "800k")
screen_w, screen_h = 1920, 1080
clip_seconds = 60
clip = os.path.join(work, f"{clip_w}x{clip_h}_{clip_seconds}s.flv")
if not os.path.exists(clip) or os.path.getsize(clip) == 0:
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                    "-f", "lavfi", "-i",
                    f"testsrc2=size={clip_w}x{clip_h}:rate=25:duration={clip_seconds},scroll=h=0.002:v=0.001",
                    "-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=44100:duration={clip_seconds}", "-ac", "2",
                    "-c:v", "flv", "-b:v", rate, "-g", "250", "-c:a", "libmp3lame", "-b:a", "128k", clip],
                   check=True)
# a program folder of its own: the program and a configuration that asks no association question
folder = os.path.join(work, "program")
os.makedirs(folder, exist_ok=True)
shutil.copy(os.path.join(build, "program", "ZavFlv.exe"), folder)
with open(os.path.join(folder, "Config.xml"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<config><player hint="false"/><skin name="Vista"/></config>\n')

# full screen: a screen of the wanted size, started here and stopped at the end
own_xvfb = None
if full:
    rfd, wfd = os.pipe()
    own_xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", f"{screen_w}x{screen_h}x24",
                                 "-nolisten", "tcp"], pass_fds=(wfd,), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(wfd)
    with os.fdopen(rfd) as f:
        number = f.readline().strip()
    if not number:
        sys.exit("play_bench: Xvfb gave no display number")
    os.environ["ZAVFLV_HOST_DISPLAY"] = ":" + number

def xvfb_alive():
    try:
        with open(os.path.join(state, "xvfb.pid")) as f:
            os.kill(int(f.read()), 0)
        return True
    except (OSError, ValueError):
        return False


# a display and server started here are stopped at the end; one already running stays
stop_wine = full or not xvfb_alive()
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


if own_xvfb:
    xvfb = own_xvfb.pid
else:
    with open(os.path.join(state, "xvfb.pid")) as f:
        xvfb = int(f.read())
server = wineserver_pid()
hz = os.sysconf("SC_CLK_TCK")

floor_args = [str(screen_w), str(screen_h), "full"] if full else ["266", "224"]
variants = {
    "ZavFlv": ([*wine, win(os.path.join(folder, "ZavFlv.exe")), win(clip)], folder),
    "floor": ([*wine, win(os.path.join(build, "player", "player_play_floor.exe")), *floor_args], work),
}
if full:
    # the same clip in the default window, for the record: what full screen adds
    variants["ZavFlv window"] = variants["ZavFlv"]
if shutil.which("mpv") and not full:
    menv = dict(env)
    variants["mpv"] = (["mpv", "--no-config", "--really-quiet", "--vo=x11", "--ao=alsa", "--geometry=266x224",
                        "--autofit=266x224", "--no-osc", clip], work)

def xdotool(*args):
    r = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True)
    return r.stdout.split() if r.returncode == 0 else []


def covers_screen(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", window], env=env, capture_output=True, text=True).stdout
    return f"Geometry: {screen_w}x{screen_h}" in out


def enter_full_screen(p):
    """A double click on the playing picture, pressed as a hand presses, until the window covers
    the screen (the picture takes clicks once the clip plays)."""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and p.poll() is None:
        windows = xdotool("search", "--onlyvisible", "--name", "^ZavFLV")
        if any(covers_screen(w) for w in windows):
            return True
        if windows:
            # the video pane of the default window
            xdotool("mousemove", "--window", windows[0], "140", "110", "mousedown", "1", "sleep", "0.08", "mouseup",
                    "1", "sleep", "0.1", "mousedown", "1", "sleep", "0.08", "mouseup", "1")
            until = time.monotonic() + 3
            while time.monotonic() < until and not any(covers_screen(w) for w in windows):
                time.sleep(0.1)
        else:
            time.sleep(0.2)
    return False


def ffmpeg_cpu():
    """ffmpeg's CPU for decoding and scaling the clip, in % of a core at the clip's own pace."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-threads", "1", "-i", clip, "-vf",
                    f"scale={screen_w}:{screen_h}:flags=bilinear", "-pix_fmt", "bgra", "-f", "null", "-"],
                   check=True, stdin=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return 100.0 * cpu / clip_seconds


results = {name: ([], []) for name in variants}
ffmpeg_results = []
for r in range(rounds):
    for name, (cmd, cwd) in variants.items():
        p = subprocess.Popen(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        if full and name == "ZavFlv" and not enter_full_screen(p):
            p.kill()
            sys.exit("play_bench: the program did not go full screen")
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
    if full:
        ffmpeg_results.append(ffmpeg_cpu())
        print(f"round {r + 1} ffmpeg: {ffmpeg_results[-1]:.1f} %", flush=True)


def median(v):
    v = sorted(v)
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2


for name, (own, total) in results.items():
    print(f"{name} median: process {median(own):.1f} % of a core, with wineserver and X {median(total):.1f} %")
what = "full-screen" if full else "playback"
print(f"{what} ratio ZavFlv/floor, process CPU: {median(results['ZavFlv'][0]) / median(results['floor'][0]):.2f}")
print(f"{what} ratio ZavFlv/floor, with wineserver and X: "
      f"{median(results['ZavFlv'][1]) / median(results['floor'][1]):.2f}")
if full:
    print(f"ffmpeg -threads 1 scaling to {screen_w}x{screen_h} bilinear bgra median: {median(ffmpeg_results):.1f} % of a core")
    print(f"full-screen ratio ZavFlv/ffmpeg, process CPU: {median(results['ZavFlv'][0]) / median(ffmpeg_results):.2f}")
    print(f"full-screen ratio full screen/default window, process CPU: "
          f"{median(results['ZavFlv'][0]) / median(results['ZavFlv window'][0]):.2f}")
if "mpv" in results:
    print(f"mpv natively, same display and size: process {median(results['mpv'][0]):.1f} %, "
          f"with X {median(results['mpv'][1]):.1f} %")
if stop_wine:
    subprocess.run([harness, state, "--stop"])
if own_xvfb:
    own_xvfb.terminate()
    own_xvfb.wait()
