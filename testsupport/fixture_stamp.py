"""Fixtures made once: their folder is current while the files that made them (the script, and
what it reads) and the ffmpeg it ran are the same as last time."""
import hashlib
import os
import subprocess


class Stamp:
    def __init__(self, out, sources):
        version = subprocess.run(["ffmpeg", "-version"], capture_output=True).stdout.split(b"\n")[0]
        made_by = b"".join(open(path, "rb").read() for path in sources) + version
        self.value = hashlib.sha256(made_by).hexdigest()
        self.path = os.path.join(out, "stamp")

    def current(self):
        return os.path.exists(self.path) and open(self.path).read() == self.value

    def write(self):
        open(self.path, "w").write(self.value)
