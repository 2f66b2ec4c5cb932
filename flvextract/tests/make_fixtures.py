#!/usr/bin/python3
"""Makes the FLV fixtures of the extraction tests with ffmpeg, and a manifest of what ffprobe says
about each (the expectations of the tests).

    make_fixtures.py OUT_DIR

Run through testsupport/fixture_stamp.py, which keeps them while what made them stays the same.
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

FFMPEG = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]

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
    subprocess.run(args, check=True, **kw)


def make(out_dir, fixture):
    name, video, audio, rate = fixture
    flv = os.path.join(out_dir, name + ".flv")
    with tempfile.TemporaryDirectory(dir=out_dir) as tmp:
        inputs, maps = [], []
        if video:
            codec, size, fps = video
            inputs += ["-f", "lavfi", "-i", f"testsrc=size={size}:rate={fps}:duration=2"]
            maps += ["-c:v", codec, "-g", "12"] + (["-pix_fmt", "yuv420p", "-preset", "ultrafast"]
                                                    if codec == "libx264" else [])
        if audio:
            codec, sr, ch = audio
            src = ["-f", "lavfi", "-i", f"sine=frequency=440:sample_rate={sr}:duration=2", "-ac", str(ch)]
            if codec == "mp3":
                # encoded first, so that the encoder delay does not move the video time stamps
                mp3 = os.path.join(tmp, "a.mp3")
                run(FFMPEG + src + ["-c:a", "libmp3lame", "-b:a", "64k", "-write_xing", "0",
                                    "-id3v2_version", "0", mp3])
                inputs += ["-i", mp3]
                maps += ["-c:a", "copy"]
            else:
                inputs += src[:-2]
                maps += ["-c:a", codec, "-ac", str(ch), "-ar", str(sr)]
        run(FFMPEG + inputs + maps + [flv])
    probe = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-count_packets", "-show_entries",
         "stream=codec_type,codec_name,width,height,sample_rate,channels,nb_read_packets", "-of", "json", flv],
        check=True, capture_output=True, text=True).stdout)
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
        if codec == "mp3":
            run(FFMPEG + ["-i", flv, "-map", "0:a", "-c", "copy", "-id3v2_version", "0", "-write_xing", "0",
                          "-f", "mp3", os.path.join(out_dir, name + ".ref.mp3")])
    v = streams.get("video")
    if v:
        codec = v["codec_name"]
        row["video_codec_text"] = VIDEO_CODEC_TEXT[codec]
        row["avi"] = "1" if codec == "flv1" else "0"
        row["video_tags"] = "-" if codec == "h264" else v["nb_read_packets"]  # H.264 adds a header tag
        if codec == "flv1":
            row["video_format"] = "%sx%s" % (v["width"], v["height"])
            flags = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                                    "packet=flags", "-of", "csv=p=0", flv],
                                   check=True, capture_output=True, text=True).stdout.split()
            key = sum(1 for f in flags if f.startswith("K"))
            row["key_frames"], row["inter_frames"] = str(key), str(len(flags) - key)
    return row


def main():
    out_dir = os.path.abspath(sys.argv[1])
    os.makedirs(out_dir, exist_ok=True)
    manifest = os.path.join(out_dir, "manifest.tsv")
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        rows = list(pool.map(lambda fx: make(out_dir, fx), FIXTURES))
    with open(manifest, "w", encoding="utf-8") as f:
        f.write("\t".join(COLUMNS) + "\n")
        for row in rows:
            f.write("\t".join(row[c] for c in COLUMNS) + "\n")
    print("made %d fixtures in %s" % (len(rows), out_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
