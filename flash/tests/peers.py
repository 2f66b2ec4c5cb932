#!/usr/bin/python3
"""HTTP peers on 127.0.0.1 for the Flash stand-in's downloads.

  peers.py start DIR FIXTURES   nginx serving FIXTURES under /slow/ with a rate limit, and a
                                scripted server; writes DIR/ports.env (NGINX=port, SCRIPTED=port)
  peers.py stop DIR             stops both

The scripted server answers /nolength/NAME with the file and no Content-Length (then closes), and
/stall/NAME with the full Content-Length, half the file, then nothing for 20 s.
"""
import os
import signal
import sys
import time

RATE = "20k"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport"))
from local_peers import LocalPeers  # noqa: E402


def serve(port, fixtures):
    import socketserver
    import threading

    class Handler(socketserver.BaseRequestHandler):
        def handle(self):
            data = b""
            while b"\r\n\r\n" not in data:
                chunk = self.request.recv(4096)
                if not chunk:
                    return
                data += chunk
            target = data.split(b" ")[1].decode("latin-1")
            kind, _, name = target.lstrip("/").partition("/")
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
        env = {"NGINX": self.nginx(f"    location /slow/ {{ alias {fixtures}/; limit_rate {RATE}; }}\n")}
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
