#!/usr/bin/python3
"""Real HTTP and proxy peers on 127.0.0.1 for the socket HTTP client's tests.

  peers.py start DIR [--big]   start nginx, tinyproxy, two microsocks, danted and the scripted
                               peers with their own configs under DIR; write DIR/ports.env
  peers.py stop DIR            stop everything started by "start" for DIR

ports.env holds KEY=VALUE lines: the ports, the folder of the served files and the SHA-256 and size
of each served file. --big also serves a 200 MB file (files/200mb.bin) for the benchmark.
Only 127.0.0.1 is bound; ports are free ones chosen at start.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "testsupport"))
import local_peers  # noqa: E402
from local_peers import LocalPeers  # noqa: E402

SOCKS_USER = "zavuser"
SOCKS_PASSWORD = "zavpass"


class Peers(LocalPeers):
    COMMANDS = dict(LocalPeers.COMMANDS, tinyproxy="tinyproxy", microsocks="microsocks",
                    **{"microsocks-auth": "microsocks", "danted": "danted"})

    def tinyproxy(self):
        def args(port):
            conf = os.path.join(self.root, "tinyproxy.conf")
            with open(conf, "w") as f:
                f.write(f"""Port {port}
Listen 127.0.0.1
Timeout 60
LogFile "{self.logs}/tinyproxy-own.log"
LogLevel Warning
MaxClients 64
Allow 127.0.0.1
DisableViaHeader Yes
""")
            return ["/usr/bin/tinyproxy", "-d", "-c", conf]

        return self.start_with_port("tinyproxy", args)

    def microsocks(self, name, extra):
        return self.start_with_port(name, lambda port: ["/usr/bin/microsocks", "-i", "127.0.0.1", "-p", str(port)] + extra)

    def dante(self):
        def args(port):
            conf = os.path.join(self.root, "danted.conf")
            with open(conf, "w") as f:
                f.write(f"""logoutput: stderr
internal: 127.0.0.1 port = {port}
external: 127.0.0.1
clientmethod: none
socksmethod: none
client pass {{
  from: 127.0.0.0/8 to: 0.0.0.0/0
}}
socks pass {{
  from: 127.0.0.0/8 to: 0.0.0.0/0
  command: connect
  protocol: tcp
}}
""")
            os.chmod(conf, 0o644)
            cmd = ["/usr/sbin/danted", "-f", conf, "-N", "1"]
            if os.geteuid() == 0:
                # dante runs unprivileged: as nobody when the tests run as root
                cmd = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + cmd
            return cmd

        return self.start_with_port("danted", args)

    def start(self, big):
        self.stop()
        env = self.serve_files(big)
        with open(os.path.join(self.www, "forbidden", "secret.bin"), "wb") as f:
            f.write(b"secret")
        env["NGINX"] = self.nginx()
        env["TINYPROXY"] = self.tinyproxy()
        env["MICROSOCKS"] = self.microsocks("microsocks", [])
        env["MICROSOCKS_AUTH"] = self.microsocks("microsocks-auth", ["-u", SOCKS_USER, "-P", SOCKS_PASSWORD])
        env["DANTE"] = self.dante()
        env["SOCKS_USER"] = SOCKS_USER
        env["SOCKS_PASSWORD"] = SOCKS_PASSWORD
        self.scripted(env, os.path.join(HERE, "scripted.py"))
        self.write_env(env)


if __name__ == "__main__":
    sys.exit(local_peers.main(Peers, __doc__))
