#!/usr/bin/python3
"""Makes the FLV fixtures of the extraction tests with ffmpeg, and a manifest of what ffprobe says
about each (the expectations of the tests).

    make_fixtures.py OUT_DIR

NAME.ref.mp3 is ffmpeg's stream copy of NAME.flv's MP3 sound, NAME.ffprobe.json what ffprobe says
of its streams and packets (the oracle of the extraction reads both, so the builds share them).

Run through testsupport/fixture_stamp.py, which keeps them while what made them stays the same.
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport"))
from fixture_tools import ffmpeg_run  # noqa: E402

# name, video (codec, size, rate) or None, audio (codec, sample rate, channels) or None, expected AVI
# rate ("-" = not checked: encoder delay moves the first video time stamp)
FIXTURES = [
    ("h263_code0_mono22", ("flv", "200x150", "25"), ("mp3", 22050, 1), "25/1"),
    ("h263_code1_stereo44", ("flv", "400x300", "30000/1001"), ("mp3", 44100, 2), "2997/100"),
    ("h263_code2_stereo44", ("flv", "352x288", "15"), ("mp3", 44100, 2), "15/1"),
    ("h263_code3_mono11", ("flv", "176x144", "12"), ("mp3", 11025, 1), "12/1"),
    ("h263_code4_mono44", ("flv", "128x96", "10"), ("mp3", 44100, 1), "10/1"),
    ("h263_code5_stereo22", ("flv", "320x240", "24000/1001"), ("mp3", 22050, 2), "2997/125"),
    ("h263_code6_stereo44", ("flv", "160x120", "20"), ("mp3", 44100, 2), "20/1"),
    ("h263_30fps_mono44", ("flv", "240x180", "30"), ("mp3", 44100, 1), "30/1"),
    ("mp3_only", None, ("mp3", 44100, 2), "-"),
    ("h263_only", ("flv", "176x144", "25"), None, "25/1"),
    ("adpcm", ("flv", "176x144", "25"), ("adpcm_swf", 22050, 1), "-"),
    ("nellymoser", ("flv", "176x144", "25"), ("nellymoser", 22050, 1), "-"),
    ("nellymoser_8k", ("flv", "176x144", "25"), ("nellymoser", 8000, 1), "-"),
    ("aac", ("flv", "176x144", "25"), ("aac", 44100, 2), "-"),
    ("pcm_s16le", ("flv", "176x144", "25"), ("pcm_s16le", 22050, 2), "-"),
    ("pcm_u8", ("flv", "176x144", "25"), ("pcm_u8", 11025, 1), "-"),
    ("screen_video", ("flashsv", "160x120", "10"), ("mp3", 22050, 1), "-"),
    ("screen_video2", ("flashsv2", "160x120", "10"), ("mp3", 22050, 1), "-"),
    ("h264", ("libx264", "176x144", "25"), ("mp3", 44100, 2), "-"),
]

AUDIO_CODEC_TEXT = {"mp3": "MP3", "adpcm_swf": "ADPCM", "aac": "Unknown [10]", "pcm_s16le": "Unknown [3]",
                    "pcm_u8": "Uncompressed [RAW]"}
VIDEO_CODEC_TEXT = {"flv1": "Sorenson H.263", "flashsv": "Screen Video", "flashsv2": "Screen Video version 2",
                    "h264": "-"}
RATE_TEXT = {11025: "11.025 Hz", 22050: "22.050 Hz", 44100: "44.100 Hz"}
COLUMNS = ["name", "audio_codec_text", "audio_format_text", "mp3", "video_codec_text", "video_format", "avi",
           "video_tags", "audio_tags", "key_frames", "inter_frames", "rate"]


def run(args, **kw):
    return subprocess.run(args, check=True, **kw)


def encode(out_dir, tmp):
    """The FLVs, their MP3 sound encoded before (so that the encoder delay does not move the video
    time stamps), and the MP3s ffmpeg's stream copy takes out of them."""
    mp3s = {audio[1:]: os.path.join(tmp, "a%d_%d.mp3" % audio[1:])
            for _, _, audio, _ in FIXTURES if audio and audio[0] == "mp3"}
    ffmpeg_run([([["-f", "lavfi", "-i", f"sine=frequency=440:sample_rate={sr}:duration=2"]],
                 ["-map", "{0}:a", "-ac", str(ch), "-c:a", "libmp3lame", "-b:a", "64k", "-write_xing", "0",
                  "-id3v2_version", "0", mp3]) for (sr, ch), mp3 in mp3s.items()])
    jobs = []
    for name, video, audio, _ in FIXTURES:
        inputs, maps = [], []
        if video:
            codec, size, fps = video
            inputs.append(["-f", "lavfi", "-i", f"testsrc=size={size}:rate={fps}:duration=2"])
            maps += ["-map", "{0}:v", "-c:v", codec, "-g", "12"] + (["-pix_fmt", "yuv420p", "-preset", "ultrafast"]
                                                                   if codec == "libx264" else [])
        if audio:
            codec, sr, ch = audio
            maps += ["-map", ("{1}" if video else "{0}") + ":a"]
            if codec == "mp3":
                inputs.append(["-i", mp3s[(sr, ch)]])
                maps += ["-c:a", "copy"]
            else:
                inputs.append(["-f", "lavfi", "-i", f"sine=frequency=440:sample_rate={sr}:duration=2"])
                maps += ["-c:a", codec, "-ac", str(ch), "-ar", str(sr)]
        jobs.append((inputs, maps + [os.path.join(out_dir, name + ".flv")]))
    ffmpeg_run(jobs)
    ffmpeg_run([([["-i", os.path.join(out_dir, name + ".flv")]],
                 ["-map", "{0}:a", "-c", "copy", "-id3v2_version", "0", "-write_xing", "0", "-f", "mp3",
                  os.path.join(out_dir, name + ".ref.mp3")])
                for name, _, audio, _ in FIXTURES if audio and audio[0] == "mp3"])


def probe(out_dir, fixture):
    name, video, audio, rate = fixture
    flv = os.path.join(out_dir, name + ".flv")
    said = run(["ffprobe", "-v", "error", "-count_packets", "-show_entries",
                "stream=codec_type,codec_name,codec_tag_string,width,height,r_frame_rate,nb_frames,sample_rate,"
                "channels,nb_read_packets:packet=codec_type,flags", "-of", "json", flv],
               capture_output=True, text=True).stdout
    with open(os.path.join(out_dir, name + ".ffprobe.json"), "w") as f:
        f.write(said)
    probe = json.loads(said)
    streams = {s["codec_type"]: s for s in probe["streams"]}
    row = dict(name=name, audio_codec_text="-", audio_format_text="-", mp3="0", video_codec_text="-",
               video_format="-", avi="0", video_tags="0", audio_tags="0", key_frames="-", inter_frames="-",
               rate=rate)
    a = streams.get("audio")
    if a:
        codec = a["codec_name"]
        sr, ch = int(a["sample_rate"]), int(a["channels"])
        if codec == "nellymoser":
            row["audio_codec_text"] = "Nellymoser 8kHz mono" if sr == 8000 else "Nellymoser"
        else:
            row["audio_codec_text"] = AUDIO_CODEC_TEXT[codec]
        if codec != "aac" and sr in RATE_TEXT:
            row["audio_format_text"] = "%s, %s, %s" % (RATE_TEXT[sr], "8 Bit" if codec == "pcm_u8" else "16 Bit",
                                                       "Stereo" if ch == 2 else "Mono")
        row["mp3"] = "1" if codec == "mp3" else "0"
        row["audio_tags"] = "-" if codec == "aac" else a["nb_read_packets"]  # AAC adds a header tag
    v = streams.get("video")
    if v:
        codec = v["codec_name"]
        row["video_codec_text"] = VIDEO_CODEC_TEXT[codec]
        row["avi"] = "1" if codec == "flv1" else "0"
        row["video_tags"] = "-" if codec == "h264" else v["nb_read_packets"]  # H.264 adds a header tag
        if codec == "flv1":
            row["video_format"] = "%sx%s" % (v["width"], v["height"])
            flags = [p["flags"] for p in probe["packets"] if p["codec_type"] == "video"]
            key = sum(1 for f in flags if f.startswith("K"))
            row["key_frames"], row["inter_frames"] = str(key), str(len(flags) - key)
    return row


def main():
    out_dir = os.path.abspath(sys.argv[1])
    os.makedirs(out_dir, exist_ok=True)
    manifest = os.path.join(out_dir, "manifest.tsv")
    with tempfile.TemporaryDirectory(dir=out_dir) as tmp:
        encode(out_dir, tmp)
    # ffprobe reads one file a run; a few at once keep the wall time short
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        rows = list(pool.map(lambda fx: probe(out_dir, fx), FIXTURES))
    with open(manifest, "w", encoding="utf-8") as f:
        f.write("\t".join(COLUMNS) + "\n")
        for row in rows:
            f.write("\t".join(row[c] for c in COLUMNS) + "\n")
    print("made %d fixtures in %s" % (len(rows), out_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
