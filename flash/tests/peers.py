#!/usr/bin/python3
"""HTTP peers on 127.0.0.1 for the Flash stand-in's downloads.

  peers.py start DIR FIXTURES   nginx serving FIXTURES under /slow/ with a rate limit and the
                                redirects to raw bytes of local_peers.py (its files copies of
                                v_mp3_22k_mono.flv and tiny.flv), and a scripted server; writes
                                DIR/ports.env (NGINX=port, SCRIPTED=port, WWW, SHA_UTF8, SHA_GBK ...)
  peers.py stop DIR             stops both

The scripted server answers /nolength/NAME with the file and no Content-Length (then closes), and
/stall/NAME with the full Content-Length, half the file, then nothing for 20 s.
/endless/NAME sends the file's tags again and again with rising times and no length, as fast as
the client reads; /stated/NAME the same with the file's metadata first, so the stream states the
clip's length; /chunked/NAME and /chunkedstated/NAME those two in HTTP/1.1 chunks, without a last
chunk;
/quiet/NAME the same as /endless/ for 64 KB, then nothing; /silent/ takes the connection and
answers nothing; /trickle/ sends its answer's header a byte every 5 s; /loop/a and /loop/b redirect
to each other. /stats says the requests served (other than itself), the connections of the endless,
quiet, silent and trickling ones still open and the bytes the endless ones sent.
"""
import os
import select
import signal
import struct
import sys
import time

RATE = "20k"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport"))
from local_peers import LocalPeers, make_raw_path_files, raw_path_locations  # noqa: E402


def live_tags(body, metadata=False):
    """The tags of an FLV file, again and again with rising times, as a live server sends them
    (the file's metadata only when asked for: a live stream has no length)."""
    offset = struct.unpack(">I", body[5:9])[0] + 4
    tags, at, last = [], offset, 0
    while at + 11 <= len(body):
        size = struct.unpack(">I", b"\0" + body[at + 1:at + 4])[0]
        end = at + 11 + size + 4
        if end > len(body):
            break
        ts = struct.unpack(">I", body[at + 7:at + 8] + body[at + 4:at + 7])[0]
        tags.append((body[at] & 0x1F, ts, body[at:end]))
        last = max(last, ts)
        at = end
    yield body[:offset]
    if metadata:
        yield from (tag for kind, ts, tag in tags if kind == 18)
    shift = 0
    while True:
        for kind, ts, tag in tags:
            if kind == 18:
                continue
            t = ts + shift
            yield tag[:4] + struct.pack(">I", t)[1:] + bytes([t >> 24 & 0xFF]) + tag[8:]
        shift += last + 40


def serve(port, fixtures):
    import socketserver
    import threading

    stats = {"requests": 0, "open": 0, "sent": 0}
    lock = threading.Lock()

    def count(key, n):
        with lock:
            stats[key] += n

    class Handler(socketserver.BaseRequestHandler):
        def hold(self):
            """Keeps the connection open, answering nothing, until the client goes."""
            try:
                self.request.settimeout(120)
                while self.request.recv(4096):
                    pass
            except OSError:
                pass

        def handle(self):
            data = b""
            while b"\r\n\r\n" not in data:
                chunk = self.request.recv(4096)
                if not chunk:
                    return
                data += chunk
            target = data.split(b" ")[1].decode("latin-1")
            kind, _, name = target.lstrip("/").partition("/")
            if kind != "stats":
                count("requests", 1)
            if kind == "stats":
                with lock:
                    text = " ".join(f"{k}={v}" for k, v in sorted(stats.items())).encode()
                self.request.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(text) + text)
                return
            if kind == "loop":
                other = "b" if name == "a" else "a"
                self.request.sendall(b"HTTP/1.0 302 Found\r\nLocation: /loop/%s\r\nContent-Length: 0\r\n\r\n"
                                     % other.encode())
                return
            if kind == "silent":
                # takes the connection, answers nothing, until the client goes
                count("open", 1)
                self.hold()
                count("open", -1)
                return
            if kind == "trickle":
                count("open", 1)
                try:
                    for byte in b"HTTP/1.0 200 OK\r\nContent-Type: video/x-flv\r\n\r\n":
                        self.request.sendall(bytes([byte]))
                        # 5 s to the next byte, or the client's close, seen at once
                        if select.select([self.request], [], [], 5)[0] and not self.request.recv(4096):
                            break
                except OSError:
                    pass
                count("open", -1)
                return
            path = os.path.join(fixtures, os.path.basename(name))
            if not os.path.isfile(path):
                self.request.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")
                return
            body = open(path, "rb").read()
            if kind == "nolength":
                self.request.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: video/x-flv\r\n\r\n" + body)
            elif kind == "stall":
                self.request.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) +
                                     body[:len(body) // 2])
                time.sleep(20)
            elif kind in ("endless", "stated", "chunked", "chunkedstated", "quiet"):
                # endless: a live stream as fast as the link takes it; quiet: its first second, then
                # silence with the connection open
                count("open", 1)
                try:
                    chunked = kind.startswith("chunked")
                    self.request.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: video/x-flv\r\n"
                                         b"Transfer-Encoding: chunked\r\n\r\n" if chunked else
                                         b"HTTP/1.0 200 OK\r\nContent-Type: video/x-flv\r\n\r\n")

                    def send(data):
                        self.request.sendall(b"%x\r\n%s\r\n" % (len(data), data) if chunked else data)
                        count("sent", len(data))

                    out = b""
                    for tag in live_tags(body, metadata=kind.endswith("stated")):
                        out += tag
                        if kind == "quiet" and len(out) > 64 * 1024:
                            break
                        if len(out) >= 64 * 1024:
                            send(out)
                            out = b""
                    send(out)
                except OSError:
                    pass
                self.hold()
                count("open", -1)

    class Server(socketserver.ThreadingTCPServer):
        daemon_threads = True
        allow_reuse_address = True

    with Server(("127.0.0.1", port), Handler) as server:
        signal.signal(signal.SIGTERM, lambda *a: threading.Thread(target=server.shutdown).start())
        server.serve_forever()


class FlashPeers(LocalPeers):
    def start(self, fixtures):
        self.stop()
        os.makedirs(self.logs, exist_ok=True)
        env = make_raw_path_files(self.www, {"UTF8": os.path.join(fixtures, "v_mp3_22k_mono.flv"),
                                             "GBK": os.path.join(fixtures, "tiny.flv")})
        env["WWW"] = self.www
        env["NGINX"] = self.nginx(f"    root {self.www};\n    location /slow/ {{ alias {fixtures}/; limit_rate {RATE}; }}\n" +
                                  raw_path_locations())
        env["SCRIPTED"] = self.start_with_port(
            "scripted", lambda port: [sys.executable, os.path.abspath(__file__), "serve", str(port), fixtures])
        self.write_env(env)


if __name__ == "__main__":
    if sys.argv[1] == "start":
        FlashPeers(sys.argv[2]).start(os.path.abspath(sys.argv[3]))
    elif sys.argv[1] == "stop":
        FlashPeers(sys.argv[2]).stop()
    elif sys.argv[1] == "serve":
        serve(int(sys.argv[2]), sys.argv[3])
