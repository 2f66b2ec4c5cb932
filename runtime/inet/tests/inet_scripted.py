#!/usr/bin/python3
"""Scripted HTTP peer for the Internet Transfer control's tests: what real servers will not do on
demand.

  inet_scripted.py OUT   bind a free 127.0.0.1 port, write SCRIPTED=PORT to OUT, serve until SIGTERM

Paths:
  /counter                 the number of requests so far, with Cache-Control: max-age=3600
  /echo                    the request (line, header fields, body) as the body
  /noheader                reads the request, then sends nothing until the client goes
  /stall                   Content-Length 1000, 100 bytes, then nothing until the client goes
  /big?size=N[&nolength=1] N bytes (with or without Content-Length)
  /slow?pieces=N&delay=S   N pieces of 100 bytes, S seconds apart
  /text?enc=E[&charset=C]  Chinese text in E (gbk, utf8, bom); Content-Type with charset C if given
  /hop?id=I&left=K[&delay=S][&code=C]  K > 0: redirect C (302) to /hop?id=I&left=K-1, after S seconds;
                           K = 0: "arrived"; requests are counted by I
  /hops?id=I               how many /hop requests of I came
  /away?to=URL             302 to URL
  /endless?id=I            200 without a length, then bytes for as long as the client reads
  /loop?id=I[&side=b]      302 to the other side of the pair, for ever (counted by I like /hop)
  /held?id=I               reads the request, then sends nothing until the client goes
  /peer?id=I               what the client of /endless or /held of I did: "open" or "closed", a
                           space and the bytes sent
"""
import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport"))
from local_peers import PATTERN, Server, handler_for, read_request, reply, serve_until_stopped, target_of  # noqa: E402

TEXT = "中文标题 Title\r\n第二行"
counter = 0
counter_lock = threading.Lock()
hops = {}
peers = {}  # id -> [state, bytes sent] of /endless and /held


def body_of(sock, request):
    head, _, body = request.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip() or 0)
    while len(body) < length:
        chunk = sock.recv(65536)
        if not chunk:
            break
        body += chunk
    return head + b"\r\n\r\n" + body


def hold(sock):
    sock.settimeout(60)
    try:
        while sock.recv(4096):
            pass
    except OSError:
        pass


def watch(key, sock, endless):
    with counter_lock:
        peers[key] = ["open", 0]
    try:
        if endless:
            sock.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n")
            while True:
                sock.sendall(PATTERN)
                with counter_lock:
                    peers[key][1] += len(PATTERN)
        else:
            sock.settimeout(120)
            while sock.recv(4096):
                pass
    except OSError:
        pass
    finally:
        with counter_lock:
            peers[key][0] = "closed"


def pattern(n):
    out = bytearray()
    while len(out) < n:
        out += PATTERN[:n - len(out)]
    return bytes(out)


def serve(sock):
    global counter
    request = read_request(sock)
    path, query = target_of(request)
    if path == "/counter":
        with counter_lock:
            counter += 1
            n = counter
        reply(sock, "200 OK", str(n).encode(), ["Cache-Control: max-age=3600", "Content-Type: text/plain"])
    elif path == "/hop":
        key, left = query.get("id", ""), int(query.get("left", 0))
        with counter_lock:
            hops[key] = hops.get(key, 0) + 1
        time.sleep(float(query.get("delay", 0)))
        if left <= 0:
            reply(sock, "200 OK", b"arrived")
        else:
            rest = "&".join(f"{k}={v}" for k, v in query.items() if k != "left")
            reply(sock, query.get("code", "302") + " Moved", b"", [f"Location: /hop?left={left - 1}&{rest}"])
    elif path == "/hops":
        with counter_lock:
            n = hops.get(query.get("id", ""), 0)
        reply(sock, "200 OK", str(n).encode())
    elif path == "/loop":
        key = query.get("id", "")
        with counter_lock:
            hops[key] = hops.get(key, 0) + 1
        other = "a" if query.get("side") == "b" else "b"
        reply(sock, "302 Moved", b"", [f"Location: /loop?id={key}&side={other}"])
    elif path in ("/endless", "/held"):
        watch(query.get("id", ""), sock, path == "/endless")
    elif path == "/peer":
        with counter_lock:
            state, sent = peers.get(query.get("id", ""), ["none", 0])
        reply(sock, "200 OK", f"{state} {sent}".encode())
    elif path == "/away":
        reply(sock, "302 Moved", b"", [f"Location: {query.get('to', '')}"])
    elif path == "/echo":
        reply(sock, "200 OK", body_of(sock, request))
    elif path == "/noheader":
        hold(sock)
    elif path == "/stall":
        sock.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + PATTERN[:100])
        hold(sock)
    elif path == "/big":
        size = int(query.get("size", 0))
        reply(sock, "200 OK", pattern(size), length="nolength" not in query)
    elif path == "/slow":
        pieces, delay = int(query.get("pieces", 10)), float(query.get("delay", 0.1))
        sock.sendall(f"HTTP/1.1 200 OK\r\nContent-Length: {pieces * 100}\r\n\r\n".encode())
        for _ in range(pieces):
            time.sleep(delay)
            sock.sendall(PATTERN[:100])
    elif path == "/text":
        enc = query.get("enc", "utf8")
        body = {"gbk": TEXT.encode("gbk"), "utf8": TEXT.encode("utf-8"),
                "bom": b"\xef\xbb\xbf" + TEXT.encode("utf-8")}[enc]
        kind = "text/html" + (f"; charset={query['charset']}" if "charset" in query else "")
        reply(sock, "200 OK", body, [f"Content-Type: {kind}"])
    else:
        reply(sock, "404 Not Found", b"no such path")


def main():
    out = sys.argv[1]
    server = Server(("127.0.0.1", 0), handler_for(serve))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    serve_until_stopped(out, {"SCRIPTED": server.server_address[1]})


if __name__ == "__main__":
    main()
