#!/usr/bin/python3
"""Scripted peers for what real servers will not do on demand.

  scripted.py OUT   bind every peer on a free 127.0.0.1 port, write KEY=PORT lines to OUT, serve
                    until SIGTERM

SCRIPTED_HTTP answers by the path of the request target (absolute or not):
  /split3             header in three pieces, then 300 body bytes
  /onepiece           header and 100 body bytes in one send
  /noreason           status line without a reason phrase
  /twolengths         two Content-Length headers that differ
  /chunked            a chunked reply to the HTTP/1.0 request
  /barelf             header lines ending in LF alone
  /nolength           3000 bytes, no Content-Length, then close
  /early              Content-Length 500, 400 bytes, close
  /close              closes without a reply
  /big3000            Content-Length 3000
  /echo               the request itself as the body
  /gbk                two lines of Chinese text in code page 936
  /redirect?to=X&code=N   an N (302) reply with Location X (none when "to" is missing)
  /chain/N            N redirections down to /chain/0, which answers "end"
  /slow?pieces=N&delay=S  N pieces of 100 bytes, S seconds apart
  /stall              Content-Length 1000, 100 bytes, then nothing for 30 s
  /hugeheader         70 KiB of header lines
  /range-wrong        206 for a range other than the one asked for
  /range-none         206 without Content-Range
SOCKS peers, one port each (S4_*, S5_*): they answer the handshake as their name says and, once
it is done, reply to the HTTP request with "hex of the handshake bytes" LF "the request".
BLACKHOLE never accepts (its queue is full), so connecting to it waits.
"""
import binascii
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport"))
from local_peers import PATTERN, Server, handler_for, read_request, reply, serve_until_stopped, target_of  # noqa: E402,F401

def serve_http(sock):
    request = read_request(sock)
    path, query = target_of(request)
    if path == "/split3":
        for piece in (b"HTTP/1.0 200 OK\r\nCont", b"ent-Length: 300\r\n\r", b"\n" + PATTERN[:300]):
            sock.sendall(piece)
            time.sleep(0.15)
    elif path == "/onepiece":
        reply(sock, "200 OK", PATTERN[:100])
    elif path == "/noreason":
        sock.sendall(b"HTTP/1.0 200\r\nContent-Length: 3\r\n\r\n" + PATTERN[:3])
    elif path == "/twolengths":
        sock.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nabcde")
    elif path == "/chunked":
        sock.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n")
    elif path == "/barelf":
        sock.sendall(b"HTTP/1.0 200 OK\nContent-Length: 4\n\n" + PATTERN[:4])
    elif path == "/nolength":
        reply(sock, "200 OK", PATTERN[:3000], length=False)
    elif path == "/early":
        sock.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 500\r\n\r\n" + PATTERN[:400])
    elif path == "/close":
        pass
    elif path == "/big3000":
        reply(sock, "200 OK", PATTERN[:3000])
    elif path == "/echo":
        reply(sock, "200 OK", request)
    elif path == "/gbk":
        reply(sock, "200 OK", "中文文本\r\n第二行".encode("gbk"))
    elif path == "/redirect":
        headers = [f"Location: {query['to']}"] if "to" in query else []
        reply(sock, f"{query.get('code', '302')} Found", b"redirect body", headers)
    elif path.startswith("/chain/"):
        n = int(path[7:] or 0)
        if n <= 0:
            reply(sock, "200 OK", b"end")
        else:
            reply(sock, "302 Found", b"", [f"Location: /chain/{n - 1}"])
    elif path == "/slow":
        pieces, delay = int(query.get("pieces", 10)), float(query.get("delay", 0.1))
        sock.sendall(f"HTTP/1.0 200 OK\r\nContent-Length: {pieces * 100}\r\n\r\n".encode())
        for i in range(pieces):
            time.sleep(delay)
            sock.sendall(PATTERN[:100])
    elif path == "/stall":
        sock.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n" + PATTERN[:100])
        sock.settimeout(30)
        try:
            sock.recv(1)  # until the client gives up
        except OSError:
            pass
    elif path == "/hugeheader":
        head = b"HTTP/1.0 200 OK\r\n" + b"".join(b"X-Filler-%05d: %s\r\n" % (i, b"f" * 60) for i in range(1000))
        sock.sendall(head + b"\r\nbody")
    elif path == "/range-wrong":
        reply(sock, "206 Partial Content", PATTERN[:100], ["Content-Range: bytes 0-99/5000"])
    elif path == "/range-none":
        reply(sock, "206 Partial Content", PATTERN[:100])
    else:
        reply(sock, "404 Not Found", b"no such path")


def recv_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def recv_until_zero(sock):
    data = b""
    while not data.endswith(b"\0"):
        data += recv_exact(sock, 1)
    return data


def socks4_request(sock):
    head = recv_exact(sock, 8)
    data = head + recv_until_zero(sock)
    if head[4:7] == b"\0\0\0" and head[7] != 0:
        data += recv_until_zero(sock)
    return data


def socks5_connect(sock):
    head = recv_exact(sock, 4)
    if head[3] == 1:
        rest = recv_exact(sock, 4 + 2)
    elif head[3] == 3:
        n = recv_exact(sock, 1)
        rest = n + recv_exact(sock, n[0] + 2)
    else:
        rest = recv_exact(sock, 16 + 2)
    return head + rest


def answer_with(sock, handshake):
    request = read_request(sock)
    reply(sock, "200 OK", binascii.hexlify(handshake) + b"\n" + request)


def serve_socks(mode, sock):
    if mode.startswith("S4"):
        data = socks4_request(sock)
        if mode == "S4_REFUSE":
            sock.sendall(bytes([0, 91, 0, 0, 0, 0, 0, 0]))
            return
        if mode == "S4_BADVERSION":
            sock.sendall(bytes([4, 90, 0, 0, 0, 0, 0, 0]))
            time.sleep(0.5)
            return
        if mode == "S4_SPLIT":
            sock.sendall(bytes([0, 90]))
            time.sleep(0.15)
            sock.sendall(bytes([0, 0, 0, 0, 0, 0]))
        else:
            sock.sendall(bytes([0, 90, 0, 0, 0, 0, 0, 0]))
        answer_with(sock, data)
        return
    greeting = recv_exact(sock, 2)
    greeting += recv_exact(sock, greeting[1])
    data = greeting
    if mode == "S5_CLOSE":
        return
    if mode == "S5_NOACCEPT":
        sock.sendall(bytes([5, 255]))
        return
    if mode == "S5_BADVERSION":
        sock.sendall(bytes([4, 0]))
        time.sleep(0.5)
        return
    if mode == "S5_GSSAPI":
        sock.sendall(bytes([5, 1]))
        time.sleep(0.5)
        return
    if 2 in greeting[2:] and mode == "S5_RECORD":
        sock.sendall(bytes([5, 2]))
        login = recv_exact(sock, 2)
        login += recv_exact(sock, login[1] + 1)
        login += recv_exact(sock, login[-1])
        data += login
        user = login[2:2 + login[1]]
        password = login[3 + login[1]:]
        if (user, password) != (b"zavuser", b"zavpass"):
            sock.sendall(bytes([1, 1]))
            return
        sock.sendall(bytes([1, 0]))
    else:
        sock.sendall(bytes([5, 0]))
    data += socks5_connect(sock)
    if mode == "S5_REFUSE":
        sock.sendall(bytes([5, 5, 0, 1, 0, 0, 0, 0, 0, 0]))
        return
    # bound address as a domain name, in pieces
    for piece in (bytes([5, 0, 0]), bytes([3, 4]) + b"host", bytes([0, 80])):
        sock.sendall(piece)
        time.sleep(0.05)
    answer_with(sock, data)


SOCKS_MODES = ["S4_RECORD", "S4_REFUSE", "S4_BADVERSION", "S4_SPLIT", "S5_RECORD", "S5_NOACCEPT", "S5_BADVERSION",
               "S5_GSSAPI", "S5_REFUSE", "S5_CLOSE"]


def main():
    out = sys.argv[1]
    servers = {"SCRIPTED_HTTP": Server(("127.0.0.1", 0), handler_for(serve_http))}
    for mode in SOCKS_MODES:
        servers[mode] = Server(("127.0.0.1", 0), handler_for(lambda s, m=mode: serve_socks(m, s)))
    for server in servers.values():
        threading.Thread(target=server.serve_forever, daemon=True).start()

    # A listener whose queue is full: further connections are never answered.
    hole = socket.socket()
    hole.bind(("127.0.0.1", 0))
    hole.listen(0)
    fillers = []
    for _ in range(3):
        f = socket.socket()
        f.setblocking(False)
        f.connect_ex(hole.getsockname())
        fillers.append(f)
    time.sleep(0.2)

    ports = {key: server.server_address[1] for key, server in servers.items()}
    serve_until_stopped(out, {**ports, "BLACKHOLE": hole.getsockname()[1]})


if __name__ == "__main__":
    main()
