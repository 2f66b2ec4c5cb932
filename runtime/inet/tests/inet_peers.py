#!/usr/bin/python3
"""Peers on 127.0.0.1 for the Internet Transfer control's tests and benchmark.

  inet_peers.py start DIR [--big]   nginx serving DIR/www/files (0b, 1b, 1mb, 50mb; --big adds
                                    200mb) and the scripted peer of inet_scripted.py; writes
                                    DIR/ports.env (NGINX, SCRIPTED, CLOSED, WWW, SHA_*, SIZE_*)
  inet_peers.py stop DIR            stops them

nginx, the served files and the process bookkeeping are the online tests' (online/tests/peers).
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "online", "tests", "peers"))
import peers as online  # noqa: E402


class InetPeers(online.Peers):
    def scripted_inet(self, env):
        out = os.path.join(self.root, "scripted.env")
        if os.path.exists(out):
            os.remove(out)
        self.spawn("scripted", ["/usr/bin/python3", os.path.join(HERE, "inet_scripted.py"), out])
        end = time.time() + 10
        while time.time() < end and not os.path.exists(out):
            time.sleep(0.05)
        if not os.path.exists(out):
            raise SystemExit("scripted peer did not start")
        with open(out) as f:
            for line in f:
                k, v = line.strip().split("=", 1)
                env[k] = v

    def start(self, big):
        self.stop()
        for d in (self.logs, os.path.join(self.www, "files")):
            os.makedirs(d, exist_ok=True)
        os.chmod(self.root, 0o755)
        env = {"WWW": self.www}
        files = dict(online.FILES)
        if big:
            files.update(online.BIG)
        for name, size in files.items():
            path = os.path.join(self.www, "files", name)
            online.make_file(path, size)
            key = name.split(".")[0].upper()
            env["SHA_" + key] = online.sha256(path)
            env["SIZE_" + key] = str(size)
        env["NGINX"] = self.nginx()
        self.scripted_inet(env)
        env["CLOSED"] = online.free_port()  # nothing listens there
        tmp = os.path.join(self.root, "ports.env.tmp")
        with open(tmp, "w") as f:
            for k, v in env.items():
                f.write(f"{k}={v}\n")
        os.replace(tmp, os.path.join(self.root, "ports.env"))


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("start", "stop"):
        print(__doc__)
        return 2
    peers = InetPeers(sys.argv[2])
    if sys.argv[1] == "start":
        os.makedirs(peers.root, exist_ok=True)
        peers.start("--big" in sys.argv[3:])
    else:
        peers.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
