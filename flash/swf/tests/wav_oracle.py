#!/usr/bin/python3
"""swfplay_frames --wav against ffmpeg: the stream sound of a movie with linear PCM stream sound, as
the tool writes it, equals ffmpeg's decoding of the same movie (make_fixtures.py), sample for sample.

    wav_oracle.py SWFPLAY_FRAMES FIXTURE_DIR WORK_DIR
"""
import os
import subprocess
import sys


def main():
    play, fixtures, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    wav = os.path.join(work, "pcm_stereo.wav")
    subprocess.run([play, "--wav", wav, os.path.join(fixtures, "pcm_stereo.swf")], check=True, stdout=subprocess.DEVNULL)
    data = open(wav, "rb").read()
    ref = open(os.path.join(fixtures, "pcm_stereo.s16"), "rb").read()
    fmt = data[20:36]
    ok = data[:4] == b"RIFF" and data[8:16] == b"WAVEfmt " and fmt[:4] == b"\x01\x00\x02\x00" and \
        int.from_bytes(fmt[4:8], "little") == 44100 and data[36:40] == b"data" and data[44:] == ref
    print("WAV %d bytes of sound, ffmpeg %d: %s" % (len(data) - 44, len(ref), "equal" if ok else "DIFFERENT"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
