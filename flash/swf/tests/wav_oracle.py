#!/usr/bin/python3
"""swfplay_frames --wav against ffmpeg: the stream sound of movies with linear PCM and ADPCM stream
sound, as the tool writes it, equals ffmpeg's decoding of the same movie (make_fixtures.py), sample
for sample.

    wav_oracle.py SWFPLAY_FRAMES FIXTURE_DIR WORK_DIR
"""
import os
import subprocess
import sys


def main():
    play, fixtures, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    failed = 0
    for name, rate, channels in (("pcm_stereo", 44100, 2), ("adpcm", 22050, 1)):
        wav = os.path.join(work, name + ".wav")
        subprocess.run([play, "--wav", wav, os.path.join(fixtures, name + ".swf")], check=True, stdout=subprocess.DEVNULL)
        data = open(wav, "rb").read()
        ref = open(os.path.join(fixtures, name + ".s16"), "rb").read()
        fmt = data[20:36]
        ok = data[:4] == b"RIFF" and data[8:16] == b"WAVEfmt " and fmt[:4] == bytes([1, 0, channels, 0]) and \
            int.from_bytes(fmt[4:8], "little") == rate and data[36:40] == b"data" and data[44:] == ref
        print("%s: WAV %d bytes of sound, ffmpeg %d: %s" % (name, len(data) - 44, len(ref), "equal" if ok else "DIFFERENT"))
        failed += not ok
    return 1 if failed else 0

if __name__ == "__main__":
    sys.exit(main())
