"""ffmpeg and ImageMagick run for the fixture makers and oracles: many small files each in one
run, since a start of ffmpeg (two hundred shared libraries) costs more than making such a file.

    ffmpeg_run(jobs): jobs are (inputs, output arguments); each input is the argument list that
        opens it ("-f", "lavfi", "-i", SOURCE), and "{0}", "{1}"... in the output arguments stand
        for the number of the job's first, second... input in the run.
    convert_run(jobs): jobs are convert argument lists that end in the file to write; one convert
        does them all, in order, each within its own parentheses (its settings end there).
    compare_run(pairs, metric): what `compare -metric METRIC A B null:` says of each pair.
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
    """One ffmpeg run for all the jobs; FIRST: global options (e.g. -cpuflags 0). Each input's
    filter graph gets one thread, not one a core: these graphs are small and there are many."""
    subprocess.run(ffmpeg_args(jobs, ["-filter_threads", "1", *first]), check=True)


def convert_run(jobs):
    args = ["convert", "-respect-parentheses"]
    for job in jobs:
        args += ["(", *job[:-1], "-write", job[-1], "+delete", ")"]
    # (convert wants a picture to end with)
    subprocess.run(args + ["xc:", "null:"], check=True, env=MAGICK_ENV)


def compare_run(pairs, metric, fuzz=None):
    """What `compare -metric METRIC [-fuzz FUZZ] (A) (B) null:` says of each pair (A and B: convert
    arguments that make the picture, e.g. a file name), in one convert; when that run fails, compare
    on each pair, whose message then says why."""
    fuzzed = ["-fuzz", fuzz] if fuzz else []
    args = ["convert", "-respect-parentheses"]
    for a, b in pairs:
        args += ["(", "(", *a, ")", "(", *b, ")", *fuzzed, "-metric", metric, "-compare",
                 "-format", "%[distortion]\n", "-write", "info:", "+delete", ")"]
    together = subprocess.run(args + ["xc:", "null:"], capture_output=True, text=True, env=MAGICK_ENV)
    said = together.stdout.split()
    if together.returncode == 0 and len(said) == len(pairs):
        return said
    return [subprocess.run(["compare", *fuzzed, "-metric", metric, "(", *a, ")", "(", *b, ")", "null:"],
                           capture_output=True, text=True, env=MAGICK_ENV).stderr.strip() for a, b in pairs]
