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
  /chunked?n=N[&bad=B]     N bytes in HTTP/1.1 chunks of odd sizes (hex in both letter cases,
                           extensions, a trailer), sent in odd pieces; B junk: junk instead of
                           the CR LF after the fourth chunk, B size: a size that is no number
                           after the data; either then sends nothing until the client goes
  /continue                100 Continue, then the answer
  /auth?id=I&user=U&password=P  200 when the request carries Basic credentials U:P, else 401 asking
                           for them; each request's Authorization ("-" for none) is kept under I
  /auths?id=I              those values of I, separated by "|"
  /loop?id=I[&side=b]      302 to the other side of the pair, for ever (counted by I like /hop)
  The servers that never end a request by themselves, watched under I:
  /endless?id=I            200 without a length, then bytes for as long as the client reads
  /endless-chunked?id=I    the same in chunks, never the last one
  /trickle?id=I[&gap=S]    a head that never ends, a byte every S (0.5) seconds
  /held?id=I[&body=1]      reads the request, then sends nothing (with body=1: a head of 1000 bytes
                           and 100 of them) until the client goes
  /peer?id=I               what the client of one of those did: "open" or "closed", a space and
                           the bytes sent
"""
import base64
import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport"))
from local_peers import PATTERN, Server, handler_for, read_request, reply, serve_until_stopped, target_of  # noqa: E402
from fake_sites import endless_body, trickled_head  # noqa: E402

TEXT = "中文标题 Title\r\n第二行"
counter = 0
counter_lock = threading.Lock()
hops = {}
peers = {}  # id -> [state, bytes sent] of the servers that never end
auths = {}  # id -> the Authorization values of /auth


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


def watch(key, sock, kind, query):
    with counter_lock:
        peers[key] = ["open", 0]
    sent = 0
    try:
        if kind in ("endless", "endless-chunked"):
            # (an odd block: chunk sizes of every length cross the reader's pieces)
            sent = endless_body(sock, "text/html", b"", PATTERN[:4093], kind == "endless-chunked")
        elif kind == "trickle":
            sent = trickled_head(sock, float(query.get("gap", 0.5)))
        else:
            if query.get("body"):
                head = b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n"
                sock.sendall(head + PATTERN[:100])
                sent = len(head) + 100
            hold(sock)
    except OSError:
        pass
    finally:
        with counter_lock:
            peers[key] = ["closed", sent]


def field_of(request, name):
    for line in request.partition(b"\r\n\r\n")[0].split(b"\r\n")[1:]:
        key, _, value = line.partition(b":")
        if key.strip().lower() == name:
            return value.strip().decode("latin-1")
    return None


def chunked(sock, n, bad):
    body = pattern(n)
    sizes = [1, 7, 0x1F, 255, 4099, 65537, 10]
    out = bytearray(b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n")
    at = i = 0
    while at < n:
        size = min(sizes[i % len(sizes)], n - at)
        digits = ("%x" if i % 2 else "%X") % size
        ext = ";piece=%d;odd" % i if i % 3 == 0 else ""
        out += ("%s%s\r\n" % (digits, ext)).encode() + body[at:at + size] + b"\r\n"
        at += size
        i += 1
        if bad == "junk" and i == 4:
            out[-2:] = b"XY"
            break
    if bad == "size":
        out += b"zz\r\n"
    elif not bad:
        out += b"0;end=1\r\nX-Sum: %d\r\nX-Other: two words\r\n\r\n" % n
    cuts, at, i = [1, 2, 3, 1000, 70001], 0, 0
    while at < len(out):
        sock.sendall(out[at:at + cuts[i % len(cuts)]])
        at += cuts[i % len(cuts)]
        i += 1
    if bad:
        hold(sock)  # a reader that waited for more would wait here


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
    elif path in ("/endless", "/endless-chunked", "/trickle", "/held"):
        watch(query.get("id", ""), sock, path[1:], query)
    elif path == "/chunked":
        chunked(sock, int(query.get("n", 0)), query.get("bad"))
    elif path == "/continue":
        sock.sendall(b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 14\r\n\r\nafter continue")
    elif path == "/auth":
        key, given = query.get("id", ""), field_of(request, b"authorization")
        with counter_lock:
            auths.setdefault(key, []).append(given or "-")
        wanted = "Basic " + base64.b64encode(("%s:%s" % (query.get("user", ""), query.get("password", ""))).encode()).decode()
        if given == wanted:
            reply(sock, "200 OK", b"welcome")
        else:
            reply(sock, "401 Unauthorized", b"who are you", ['WWW-Authenticate: Basic realm="zavflv"'])
    elif path == "/auths":
        with counter_lock:
            seen = auths.get(query.get("id", ""), [])
        reply(sock, "200 OK", "|".join(seen).encode())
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
