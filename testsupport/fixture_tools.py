"""ffmpeg and ImageMagick run for the fixture makers: many small files each in one run, since a
start of ffmpeg (two hundred shared libraries) costs more than making such a file.

    ffmpeg_run(jobs): jobs are (inputs, output arguments); each input is the argument list that
        opens it ("-f", "lavfi", "-i", SOURCE), and "{0}", "{1}"... in the output arguments stand
        for the number of the job's first, second... input in the run.
    convert_run(jobs): jobs are convert argument lists that end in the file to write; one convert
        does them all, in order, each within its own parentheses (its settings end there).
"""
import os
import re
import subprocess

FFMPEG = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]

# ImageMagick fills a 128 MB table for every picture it reduces to a palette (each GIF frame):
# in huge pages that is a few page faults instead of 32,000.
MAGICK_ENV = dict(os.environ, GLIBC_TUNABLES=":".join(
    t for t in (os.environ.get("GLIBC_TUNABLES"), "glibc.malloc.hugetlb=1") if t))


def ffmpeg_args(jobs, first=()):
    args, outputs, count = list(FFMPEG) + list(first), [], 0
    for inputs, out in jobs:
        for i in inputs:
            args += i
        outputs += [re.sub(r"\{(\d)\}", lambda m: str(count + int(m.group(1))), a) for a in out]
        count += len(inputs)
    return args + outputs


def ffmpeg_run(jobs, first=()):
    """One ffmpeg run for all the jobs; FIRST: global options (e.g. -cpuflags 0)."""
    subprocess.run(ffmpeg_args(jobs, ["-filter_threads", "1", *first]), check=True)


def convert_run(jobs):
    args = ["convert", "-respect-parentheses"]
    for job in jobs:
        args += ["(", *job[:-1], "-write", job[-1], "+delete", ")"]
    subprocess.run(args + ["xc:", "null:"], check=True, env=MAGICK_ENV)  # (convert wants a picture to end with)
