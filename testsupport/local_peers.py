#!/usr/bin/python3
"""Local peers on 127.0.0.1 for tests and benchmarks: nginx serving generated files, scripted
peers, and the bookkeeping that stops exactly the processes it started.

  local_peers.py start DIR [--big]   nginx serving DIR/www/files (0b, 1b, 1mb, 50mb; --big adds
                                     200mb) and the files of the redirects to raw bytes (below);
                                     writes DIR/ports.env (NGINX, WWW, SHA_*, SIZE_*)
  local_peers.py stop DIR            stops what "start" started for DIR

Folders with more peers (proxies, scripted servers) subclass LocalPeers. Only 127.0.0.1 is bound;
ports are free ones chosen at start.
"""
import hashlib
import os
import shutil
import signal
import socket
import socketserver
import subprocess
import sys
import threading
import time
from urllib.parse import parse_qs, urlsplit

FILES = {"0b.bin": 0, "1b.bin": 1, "1mb.bin": 1 << 20, "50mb.bin": 50 << 20}
BIG = {"200mb.bin": 200 << 20}

# Redirects whose Location holds raw bytes outside ASCII, as many servers send them, to files named
# by those bytes: under www/utf8/, 视频/片.flv in UTF-8 (SHA_UTF8, twin UTF8.bin) and the same name
# in GBK bytes (SHA_GBK, twin GBK.bin). nginx sends the bytes of its configuration as they are and finds a file by the bytes
# of its percent-decoded path; a request that sends them raw instead is refused (400).
#   /moved-utf8       302 to /utf8/视频/片.flv
#   /moved-utf8-abs   the same with scheme, host and port
#   /utf8/from/here   302 to ../视频/片.flv
#   /moved-gbk        302 to the GBK bytes' path
RAW_NAMES = {"UTF8": "视频/片.flv".encode("utf-8"), "GBK": "视频/片.flv".encode("gbk")}
RAW_SIZE = 200 * 1024 + 7


def raw_path_locations():
    """nginx's lines of those redirects and the refusal of raw bytes, in a server whose root holds
    utf8/ (make_raw_path_files)."""
    utf8 = RAW_NAMES["UTF8"].decode("utf-8")
    # written back byte for byte (nginx() writes the configuration with surrogateescape)
    gbk = RAW_NAMES["GBK"].decode("utf-8", "surrogateescape")
    return f"""    location = /moved-utf8 {{ absolute_redirect off; return 302 "/utf8/{utf8}"; }}
    location = /moved-utf8-abs {{ return 302 "/utf8/{utf8}"; }}
    location = /utf8/from/here {{ absolute_redirect off; return 302 "../{utf8}"; }}
    location = /moved-gbk {{ absolute_redirect off; return 302 "/utf8/{gbk}"; }}
    location /utf8/ {{ if ($request_uri ~ "[^!-~]") {{ return 400; }} }}
"""


def make_raw_path_files(www, sources=None):
    """The files of raw_path_locations() under www/utf8/: random bytes, or copies of the files
    `sources` gives by key (UTF8, GBK), each with a twin of a plain name that a test under Wine
    can open (www/utf8/UTF8.bin, GBK.bin); returns their SHA_ and SIZE_ values."""
    env = {}
    for key, name in RAW_NAMES.items():
        path = os.path.join(www, "utf8", os.fsdecode(name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if sources:
            shutil.copyfile(sources[key], path)
        else:
            make_file(path, RAW_SIZE + len(key))
        shutil.copyfile(path, os.path.join(www, "utf8", key + ".bin"))
        env["SHA_" + key] = sha256(path)
        env["SIZE_" + key] = str(os.path.getsize(path))
    return env


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port, timeout=5.0):
    end = time.time() + timeout
    while time.time() < end:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def socket_inodes(pid):
    """The socket inodes that the process PID and its children hold."""
    pids = [pid]
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                        pids.append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    inodes = set()
    for p in pids:
        try:
            fds = os.listdir(f"/proc/{p}/fd")
        except OSError:
            continue
        for fd in fds:
            try:
                target = os.readlink(f"/proc/{p}/fd/{fd}")
            except OSError:
                continue
            if target.startswith("socket:["):
                inodes.add(target[len("socket:["):-1])
    return inodes


def listens_itself(pid, port):
    """Whether the listener on 127.0.0.1:PORT is the process PID's (or its child's): a port found
    free may be taken by another test's server before the peer binds it, and the peer then fails
    while the other answers."""
    inodes = socket_inodes(pid)
    with open("/proc/net/tcp") as f:
        for line in list(f)[1:]:
            w = line.split()
            if w[3] == "0A" and int(w[1].split(":")[1], 16) == port and w[9] in inodes:
                return True
    return False


def make_file(path, size):
    if os.path.exists(path) and os.path.getsize(path) == size:
        return
    tmp = "%s.%d.part" % (path, os.getpid())  # two starts of one folder each write their own
    with open(tmp, "wb") as f:
        left = size
        while left:
            n = min(left, 4 << 20)
            f.write(os.urandom(n))
            left -= n
    os.replace(tmp, path)


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


# ---- what scripted peers share: reading a request, its target, a reply, a threaded server ----

PATTERN = bytes(range(256)) * 16


def read_request(sock):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(4096)
        if not chunk:
            break
        data += chunk
    return data


def target_of(request):
    try:
        line = request.split(b"\r\n", 1)[0].decode("latin-1")
        target = line.split(" ")[1]
    except IndexError:
        return "/", {}
    parts = urlsplit(target)
    return parts.path or "/", {k: v[-1] for k, v in parse_qs(parts.query).items()}


def reply(sock, status, body=b"", headers=(), length=True):
    head = f"HTTP/1.0 {status}\r\n"
    if length:
        head += f"Content-Length: {len(body)}\r\n"
    for h in headers:
        head += h + "\r\n"
    sock.sendall(head.encode("latin-1") + b"\r\n" + body)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def handler_for(serve):
    class Handler(socketserver.BaseRequestHandler):
        def handle(self):
            try:
                serve(self.request)
            except (OSError, ConnectionError, IndexError):
                pass

    return Handler



class LocalPeers:
    # what /proc/PID/comm says for each kind of peer: stop() never hits a process that merely got
    # the same number
    COMMANDS = {"nginx": "nginx", "scripted": "python3"}

    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.logs = os.path.join(self.root, "logs")
        self.www = os.path.join(self.root, "www")
        self.pidfile = os.path.join(self.root, "pids")

    def record(self, name, proc):
        with open(self.pidfile, "a") as f:
            f.write(f"{proc.pid} {name}\n")

    def spawn(self, name, args, **kw):
        log = open(os.path.join(self.logs, name + ".log"), "ab")
        # A session of its own, no inherited descriptors: CTest must not wait for it.
        proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True,
                                close_fds=True, **kw)
        log.close()
        self.record(name, proc)
        return proc

    def start_with_port(self, name, make_args, tries=4):
        for _ in range(tries):
            port = free_port()
            proc = self.spawn(name, make_args(port))
            if listening(port) and proc.poll() is None and listens_itself(proc.pid, port):
                return port
            stop_pid(proc.pid)
        raise SystemExit(f"{name} did not start (see {self.logs}/{name}.log)")

    # ---- the servers ----

    # what the nginx peer serves: this folder's www/ with two redirects, a refused folder and the
    # redirects to raw bytes
    def www_server(self):
        return f"""    root {self.www};
    location = /moved-abs {{ return 301 /files/1mb.bin; }}
    location = /moved-path {{ absolute_redirect off; return 301 /files/1mb.bin; }}
    location /forbidden/ {{ deny all; }}
""" + raw_path_locations()

    def nginx(self, server=None):
        """nginx on a free port of 127.0.0.1 with `server` (lines of its server block; the www
        folder's by default); returns the port."""
        server = self.www_server() if server is None else server
        temp = os.path.join(self.root, "nginx-temp")
        os.makedirs(temp, exist_ok=True)

        def args(port):
            conf = os.path.join(self.root, "nginx.conf")
            with open(conf, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write(f"""daemon off;
master_process off;
worker_processes 1;
pid {self.root}/nginx.pid;
error_log {self.logs}/nginx-error.log;
events {{ worker_connections 256; }}
http {{
  access_log off;
  client_body_temp_path {temp}/body;
  proxy_temp_path {temp}/proxy;
  fastcgi_temp_path {temp}/fastcgi;
  uwsgi_temp_path {temp}/uwsgi;
  scgi_temp_path {temp}/scgi;
  default_type application/octet-stream;
  sendfile on;
  server {{
    listen 127.0.0.1:{port};
{server}  }}
}}
""")
            return ["/usr/sbin/nginx", "-p", self.root, "-c", conf]

        return self.start_with_port("nginx", args)

    def scripted(self, env, script):
        out = os.path.join(self.root, "scripted.env")
        if os.path.exists(out):
            os.remove(out)
        self.spawn("scripted", ["/usr/bin/python3", script, out])
        end = time.time() + 10
        while time.time() < end and not os.path.exists(out):
            time.sleep(0.05)
        if not os.path.exists(out):
            raise SystemExit("scripted peers did not start")
        with open(out) as f:
            for line in f:
                k, v = line.strip().split("=", 1)
                env[k] = v

    def serve_files(self, big):
        """Makes the folders and the served files; returns env with WWW and their SHA_ and SIZE_."""
        for d in (self.logs, os.path.join(self.www, "files"), os.path.join(self.www, "forbidden")):
            os.makedirs(d, exist_ok=True)
        os.chmod(self.root, 0o755)
        env = {"WWW": self.www}
        files = dict(FILES)
        if big:
            files.update(BIG)
        for name, size in files.items():
            path = os.path.join(self.www, "files", name)
            make_file(path, size)
            key = name.split(".")[0].upper()
            env["SHA_" + key] = sha256(path)
            env["SIZE_" + key] = str(size)
        env.update(make_raw_path_files(self.www))
        return env

    def write_env(self, env):
        tmp = os.path.join(self.root, "ports.env.tmp")
        with open(tmp, "w") as f:
            for k, v in env.items():
                f.write(f"{k}={v}\n")
        os.replace(tmp, os.path.join(self.root, "ports.env"))

    def start(self, big):
        self.stop()
        env = self.serve_files(big)
        env["NGINX"] = self.nginx()
        self.write_env(env)

    def stop(self):
        if not os.path.exists(self.pidfile):
            return
        with open(self.pidfile) as f:
            entries = [line.split() for line in f if line.strip()]
        os.remove(self.pidfile)
        for pid, name in entries:
            if comm(int(pid)) == self.COMMANDS.get(name):
                stop_pid(int(pid))
        ports = os.path.join(self.root, "ports.env")
        if os.path.exists(ports):
            os.remove(ports)


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return None


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def stop_pid(pid):
    if not alive(pid):
        return
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    end = time.time() + 3
    while time.time() < end and alive(pid):
        time.sleep(0.05)
    if alive(pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    try:
        os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:
        pass


def serve_until_stopped(out, values):
    """A scripted peer's life after its servers started: its ports and other values as KEY=VALUE
    lines in `out` (written whole, by a rename, for the starter to read), then waiting until
    SIGTERM or SIGINT."""
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        for key, value in values.items():
            f.write(f"{key}={value}\n")
    os.replace(tmp, out)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: stop.set())
    signal.signal(signal.SIGINT, lambda *a: stop.set())
    while not stop.wait(1):
        pass


def main(peers_class, usage):
    """The command line of a peers script: start DIR [--big] or stop DIR."""
    if len(sys.argv) < 3 or sys.argv[1] not in ("start", "stop"):
        print(usage)
        return 2
    peers = peers_class(sys.argv[2])
    if sys.argv[1] == "start":
        os.makedirs(peers.root, exist_ok=True)
        peers.start("--big" in sys.argv[3:])
    else:
        peers.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main(LocalPeers, __doc__))
