#!/usr/bin/python3
"""A scripted HTTP peer on 127.0.0.1 for the playback tests: /cut/NAME answers with the whole
file's Content-Length, sends its first 300 KB and closes the connection (a download that broke);
/file/NAME sends the whole file; /named/PATH sends the file a test put at DIR/named/PATH, its path
read from the request percent-decoded as UTF-8 (so a name the request lost characters of is not found).

  playback_peers.py start DIR FIXTURES   writes DIR/ports.env (CUT=port)
  playback_peers.py stop DIR             stops it
"""
import os
import signal
import socketserver
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport"))
from local_peers import LocalPeers, Server, read_request, target_of  # noqa: E402

CUT = 300 * 1024


def serve(port, fixtures, named):
    class Handler(socketserver.BaseRequestHandler):
        def handle(self):
            request = read_request(self.request)
            if not request:
                return
            target, _ = target_of(request)
            kind, _, name = target.lstrip("/").partition("/")
            path = os.path.join(fixtures, os.path.basename(name))
            if kind == "named":
                try:
                    path = os.path.realpath(os.path.join(named, urllib.parse.unquote(name, errors="strict")))
                except UnicodeDecodeError:
                    path = ""
                if not path.startswith(os.path.realpath(named) + os.sep):
                    path = ""
                kind = "file"
            if kind not in ("cut", "file") or not os.path.isfile(path):
                self.request.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")
                return
            body = open(path, "rb").read()
            self.request.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: video/x-flv\r\nContent-Length: %d\r\n\r\n"
                                 % len(body) + (body[:CUT] if kind == "cut" else body))

    with Server(("127.0.0.1", port), Handler) as server:
        signal.signal(signal.SIGTERM, lambda *a: threading.Thread(target=server.shutdown).start())
        server.serve_forever()


class PlaybackPeers(LocalPeers):
    def start(self, fixtures):
        self.stop()
        os.makedirs(self.logs, exist_ok=True)
        named = os.path.join(self.root, "named")
        os.makedirs(named, exist_ok=True)
        env = {"CUT": self.start_with_port(
            "scripted", lambda port: [sys.executable, os.path.abspath(__file__), "serve", str(port), fixtures, named])}
        self.write_env(env)


if __name__ == "__main__":
    if sys.argv[1] == "start":
        PlaybackPeers(sys.argv[2]).start(os.path.abspath(sys.argv[3]))
    elif sys.argv[1] == "stop":
        PlaybackPeers(sys.argv[2]).stop()
    elif sys.argv[1] == "serve":
        serve(int(sys.argv[2]), sys.argv[3], sys.argv[4])
