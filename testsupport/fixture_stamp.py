#!/usr/bin/python3
"""Fixtures made once for a source tree and shared by all its build folders (native, win64, ...).

    fixture_stamp.py OUT [--from FILE]... [--tool NAME]... [--link PATH] -- COMMAND ARG...

runs COMMAND, with the ARG "{}" replaced by the folder to fill, unless OUT is current: its stamp
(the bytes of the FROM files and of the files named before "{}", i.e. the maker and what runs it,
and what each TOOL says of its version) is the one it was made with. What a tool says is kept
beside OUT (.tool-versions/) while its program file and the package list stay the same. Test runs
of several builds may make the same fixtures at once: one makes them under a lock beside OUT while
the others wait and then reuse them.
The folder is made under a temporary name and renamed to OUT only when complete, so a maker
stopped half-way leaves nothing that looks current. PATH becomes a link to OUT, for the build's
tests that look in the build folder; it is made under the same lock and given its place by a
rename, so makers that finish together never meet each other's link and a reader never finds none."""
import argparse
import fcntl
import glob
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

VERSION_FLAG = {"rsvg-convert": "--version"}


def tool_said(tool, kept_in):
    """What TOOL says of its version, kept in the folder KEPT_IN while its program file and the
    system's package list stay as they were: a start of ffmpeg costs half a CPU-second, and every
    build's test run asks."""
    path = shutil.which(tool)
    key = b""
    if path:
        for p in (os.path.realpath(path), "/var/lib/dpkg/status"):
            try:
                st = os.stat(p)
            except OSError:
                continue
            key += b"%s %d %d %d %d\n" % (p.encode(), st.st_dev, st.st_ino, st.st_size, st.st_mtime_ns)
    kept = os.path.join(kept_in, tool)
    try:
        with open(kept, "rb") as f:
            data = f.read()
        if key and data.startswith(key + b"\0"):
            return data[len(key) + 1:]
    except OSError:
        pass
    said = subprocess.run([tool, VERSION_FLAG.get(tool, "-version")], capture_output=True, check=True).stdout
    if key:
        os.makedirs(kept_in, exist_ok=True)
        tmp = "%s.%d" % (kept, os.getpid())
        with open(tmp, "wb") as f:
            f.write(key + b"\0" + said)
        os.replace(tmp, kept)  # (whole for a reader: two makers may write it at once)
    return said


def stamp_of(sources, tools, kept_in):
    h = hashlib.sha256()
    for path in sources:
        with open(path, "rb") as f:
            h.update(hashlib.sha256(f.read()).digest())
    for tool in tools:
        h.update(tool.encode() + b"\0" + tool_said(tool, kept_in))
    return h.hexdigest()


def current(out, stamp):
    try:
        with open(os.path.join(out, "stamp")) as f:
            return f.read() == stamp
    except OSError:
        return False


def made_once(out, stamp, make, link_path=None):
    """Makes OUT by make(folder) unless it is current, and links LINK_PATH to it; True when it made it."""
    out = os.path.abspath(out)
    parent, name = os.path.split(out)
    os.makedirs(parent, exist_ok=True)
    with open(out + ".lock", "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        made = make_current(out, stamp, make)
        if link_path:
            link(link_path, out)
        return made


def make_current(out, stamp, make):
    """Makes OUT by make(folder) unless it is current (the caller holds the lock); True when it made it."""
    parent, name = os.path.split(out)
    if current(out, stamp):
        return False
    # left by a maker that was stopped: none runs while this one holds the lock
    for left in glob.glob(os.path.join(parent, glob.escape(name) + ".tmp-*")):
        shutil.rmtree(left)
    tmp = tempfile.mkdtemp(prefix=name + ".tmp-", dir=parent)
    os.chmod(tmp, 0o755)  # readable as a folder made by the maker would be
    make(tmp)
    with open(os.path.join(tmp, "stamp"), "w") as f:
        f.write(stamp)
    if os.path.lexists(out):
        old = tempfile.mkdtemp(prefix=name + ".tmp-", dir=parent)
        os.rename(out, old)
        os.rename(tmp, out)
        shutil.rmtree(old)
    else:
        os.rename(tmp, out)
    return True


def link(path, target):
    """PATH becomes a link to TARGET, replaced by a rename (a reader finds the old link or the new)."""
    if os.path.islink(path) and os.readlink(path) == target:
        return
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)  # a build's own copy from before the folders were shared
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    tmp = os.path.join(folder, ".%s.link-%d" % (os.path.basename(path), os.getpid()))
    if os.path.lexists(tmp):
        os.unlink(tmp)  # left by a maker of this number that was stopped
    os.symlink(target, tmp)
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--from", dest="sources", action="append", default=[])
    parser.add_argument("--tool", dest="tools", action="append", default=[])
    parser.add_argument("--link")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    program = args.command[:args.command.index("{}")] if "{}" in args.command else args.command
    sources = args.sources + [a for a in program if os.path.isfile(a)]
    stamp = stamp_of(sources, args.tools, os.path.join(os.path.dirname(out), ".tool-versions"))

    def make(folder):
        subprocess.run([folder if a == "{}" else a for a in args.command], check=True)

    link_path = os.path.abspath(args.link) if args.link else None
    print(("made " if made_once(out, stamp, make, link_path) else "reused ") + out, flush=True)


if __name__ == "__main__":
    try:
        main()
    except subprocess.CalledProcessError as e:
        sys.exit("fixture maker failed: %s" % e)
