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
import socket
import subprocess
import sys
import time

RATE = "20k"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport"))
from local_peers import free_port, listening  # noqa: E402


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


def start(root, fixtures):
    stop(root)
    os.makedirs(os.path.join(root, "temp"), exist_ok=True)
    nginx_port, scripted_port = free_port(), free_port()
    conf = os.path.join(root, "nginx.conf")
    temp = os.path.join(root, "temp")
    with open(conf, "w") as f:
        f.write(f"""daemon off;
master_process off;
worker_processes 1;
pid {root}/nginx.pid;
error_log {root}/nginx-error.log;
events {{ worker_connections 64; }}
http {{
  access_log off;
  client_body_temp_path {temp}/body;
  proxy_temp_path {temp}/proxy;
  fastcgi_temp_path {temp}/fastcgi;
  uwsgi_temp_path {temp}/uwsgi;
  scgi_temp_path {temp}/scgi;
  default_type application/octet-stream;
  server {{
    listen 127.0.0.1:{nginx_port};
    location /slow/ {{ alias {fixtures}/; limit_rate {RATE}; }}
  }}
}}
""")
    pids = []
    p = subprocess.Popen(["/usr/sbin/nginx", "-p", root, "-c", conf], stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    pids.append(p.pid)
    p = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", str(scripted_port), fixtures],
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         start_new_session=True)
    pids.append(p.pid)
    with open(os.path.join(root, "pids"), "w") as f:
        f.write("\n".join(map(str, pids)))
    if not listening(nginx_port) or not listening(scripted_port):
        stop(root)
        sys.exit("peers did not start")
    with open(os.path.join(root, "ports.env"), "w") as f:
        f.write(f"NGINX={nginx_port}\nSCRIPTED={scripted_port}\n")


def stop(root):
    pids = os.path.join(root, "pids")
    if not os.path.exists(pids):
        return
    for line in open(pids).read().split():
        # a peer that died left its number free for any other process of the run
        try:
            with open(f"/proc/{int(line)}/cmdline", "rb") as f:
                cmdline = f.read()
            if b"nginx" in cmdline or b"peers.py" in cmdline:
                os.kill(int(line), signal.SIGTERM)
        except (OSError, ValueError):
            pass
    os.remove(pids)


if __name__ == "__main__":
    if sys.argv[1] == "start":
        start(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]))
    elif sys.argv[1] == "stop":
        stop(os.path.abspath(sys.argv[2]))
    elif sys.argv[1] == "serve":
        serve(int(sys.argv[2]), sys.argv[3])
