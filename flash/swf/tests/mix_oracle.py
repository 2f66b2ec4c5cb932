#!/usr/bin/python3
"""swfplay_frames --mix against what the movie's sound asks for, sample for sample: movies written by
swfmake with linear PCM sounds at 44.1 kHz (nothing to resample), played at 10 frames a second, so
each frame is 4410 frames of sound and a sound a frame starts begins where that frame begins.

    mix_oracle.py SWFMAKE SWFPLAY_FRAMES WORK_DIR

info.swf: event sounds with their sound info: plain, in and out points with loops, an envelope
(across loops too), no-multiple, a second instance of a playing sound, and stop. streams.swf: the
root's stream sound with a sprite's own stream sound mixed in, from the frame the sprite is placed,
looping with the sprite.
"""
import os
import random
import struct
import subprocess
import sys

RATE, FPS = 44100, 10
P = RATE // FPS


def pcm(rnd, frames, channels):
    return [tuple(rnd.randrange(-8000, 8000) for _ in range(channels)) for _ in range(frames)]


def write_raw(path, frames):
    open(path, "wb").write(b"".join(struct.pack("<%dh" % len(f), *f) for f in frames))


def trunc_div(a, b):
    q = abs(a) // b
    return q if a >= 0 else -q


def level(env, pos, side):
    # the points joined by straight lines, the first before them and the last after them
    if pos <= env[0][0]:
        return env[0][side]
    for (p0, *l0), (p1, *l1) in zip(env, env[1:]):
        if p0 <= pos < p1:
            return l0[side - 1] + trunc_div((l1[side - 1] - l0[side - 1]) * (pos - p0), p1 - p0)
    return env[-1][side]


class Mix:
    def __init__(self):
        self.l, self.r = [], []

    def add(self, at, frames):
        need = at + len(frames)
        for ch in (self.l, self.r):
            ch.extend([0] * (need - len(ch)))
        for i, f in enumerate(frames):
            self.l[at + i] += f[0]
            self.r[at + i] += f[-1]

    def voice(self, at, sound, inp=None, out=None, loops=1, env=None, stop=None):
        one = sound[inp or 0:out if out is not None else len(sound)]
        frames = one * max(1, loops)
        if env:
            frames = [((s[0] * level(env, k, 1)) >> 15, (s[-1] * level(env, k, 2)) >> 15) for k, s in enumerate(frames)]
        if stop is not None:
            frames = frames[:max(0, stop - at)]
        self.add(at, frames)
        return at + len(frames)

    def samples(self, frames):
        n = max(frames * P, -(-len(self.l) // P) * P)
        l, r = self.l + [0] * (n - len(self.l)), self.r + [0] * (n - len(self.r))
        out = []
        for a, b in zip(l, r):
            out += [max(-32768, min(32767, a)), max(-32768, min(32767, b))]
        return out


def info_movie(work, rnd):
    s1, s2, s3 = pcm(rnd, 20000, 1), pcm(rnd, 3000, 2), pcm(rnd, 6000, 2)
    for name, s in (("s1", s1), ("s2", s2), ("s3", s3)):
        write_raw(os.path.join(work, name + ".raw"), s)
    env = [(0, 32768, 0), (2000, 0, 32768), (4000, 16384, 16384), (9000, 32768, 8192)]
    desc = f"""stage 100 100 rate {FPS}
sound 1 {work}/s1.raw {RATE} mono
sound 2 {work}/s2.raw {RATE} stereo
sound 3 {work}/s3.raw {RATE} stereo
start 1
show
start 2 in 500 out 2500 loops 3
show
start 3 loops 2 env {' '.join('%d:%d:%d' % e for e in env)}
show
start 1 nomultiple
show
start 1
show
start 1 stop
show
start 2 out 99999
show
show
"""
    m = Mix()
    m.voice(0, s1)                                   # ends at 20000, before frame 6 stops it
    m.voice(P, s2, 500, 2500, 3)
    m.voice(2 * P, s3, loops=2, env=env)
    # frame 4: no-multiple while the first still plays: nothing
    m.voice(4 * P, s1, stop=5 * P)                   # a second instance, stopped by frame 6
    m.voice(6 * P, s2)                               # an out point past the end: to the end
    return desc, m.samples(8)


def streams_movie(work, rnd):
    root, own = pcm(rnd, 8 * P, 2), pcm(rnd, 3 * P, 1)
    write_raw(os.path.join(work, "root.raw"), root)
    write_raw(os.path.join(work, "own.raw"), own)
    desc = f"""stage 100 100 rate {FPS}
shape 9
fill solid ff0000ff
rect 0 0 10 10 fill 1
end
sprite 5
stream {work}/own.raw {RATE} mono {P}
place 9 1
show
show
show
end
stream {work}/root.raw {RATE} stereo {P}
show
place 5 1
""" + "show\n" * 7
    m = Mix()
    m.add(0, root)
    for k, frame in enumerate([0, 1, 2, 0, 1, 2, 0]):  # placed in frame 2, looping over its 3 frames
        m.add((k + 1) * P, own[frame * P:(frame + 1) * P])
    return desc, m.samples(8)


def main():
    swfmake, play, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    rnd = random.Random(41)
    failed = 0
    for name, make in (("info", info_movie), ("streams", streams_movie)):
        desc, want = make(work, rnd)
        d = os.path.join(work, name + ".desc")
        open(d, "w").write(desc)
        swf, wav = os.path.join(work, name + ".swf"), os.path.join(work, name + ".wav")
        subprocess.run([swfmake, "--movie", d, swf, os.path.join(work, name + "_")], check=True)
        subprocess.run([play, "--mix", wav, swf], check=True, stdout=subprocess.DEVNULL)
        data = open(wav, "rb").read()
        ok = data[22:28] == struct.pack("<HI", 2, RATE)
        got = list(struct.unpack("<%dh" % ((len(data) - 44) // 2), data[44:]))
        differ = sum(a != b for a, b in zip(got, want)) + abs(len(got) - len(want))
        first = next((i // 2 for i, (a, b) in enumerate(zip(got, want)) if a != b), None)
        print("%s: %d frames of sound, %d asked for, %d samples differ%s" % (
            name, len(got) // 2, len(want) // 2, differ, "" if first is None else " (first at frame %d)" % first))
        failed += not ok or differ != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
