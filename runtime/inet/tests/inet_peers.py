#!/usr/bin/python3
"""Peers on 127.0.0.1 for the Internet Transfer control's tests and benchmark.

  inet_peers.py start DIR [--big]   nginx serving DIR/www/files (0b, 1b, 1mb, 50mb; --big adds
                                    200mb) and the scripted peer of inet_scripted.py; writes
                                    DIR/ports.env (NGINX, SCRIPTED, CLOSED, WWW, SHA_*, SIZE_*)
  inet_peers.py stop DIR            stops them

nginx, the served files and the process bookkeeping are testsupport/local_peers.py's.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "testsupport"))
import local_peers  # noqa: E402


class InetPeers(local_peers.LocalPeers):
    def start(self, big):
        self.stop()
        env = self.serve_files(big)
        env["NGINX"] = self.nginx()
        self.scripted(env, os.path.join(HERE, "inet_scripted.py"))
        env["CLOSED"] = local_peers.free_port()  # nothing listens there
        self.write_env(env)


if __name__ == "__main__":
    sys.exit(local_peers.main(InetPeers, __doc__))
