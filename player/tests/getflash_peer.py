#!/usr/bin/python3
"""The maker's channel-list script for the channel tree's tests, on 127.0.0.1.

  getflash_peer.py start DIR   start the peers; write DIR/ports.env (UP, SLOW, ENDLESS, CHUNKED, TRICKLE,
                               LOOP, DOWN, LOG)
  getflash_peer.py stop DIR    stop them; turn the screenshots DIR/shots/*.bmp into PNG files
  getflash_peer.py OUT         (run by start) serve until SIGTERM, write KEY=VALUE lines to OUT

UP answers /flvplayer/php/getflash.php?classid=1..6 with the lists below (GBK and UTF-8 titles,
duplicates inside and across categories, odd records, an empty reply, an error page) and ?word=W
with the search results for W (the first one titled "搜:" followed by W as Python decodes it);
/swf/NAME.swf is a plain SWF movie of 3 frames. SLOW takes a request and never answers it. ENDLESS
answers 200 without a length and sends channel records, 45 KB every 5 ms, for as long as the client
reads; CHUNKED does the same in chunks and never sends the last one; TRICKLE sends a head that never
ends, a byte every half second. LOOP redirects every path to "<path>~", and that back, 50 ms after
the request. (So the lists of each take seconds: a hand can press while they load.) DOWN is a port
nothing listens on. Every request is logged as "<MODE> <target>" to LOG, before its answer goes
out, and the client's close of a connection that SLOW, ENDLESS, CHUNKED or TRICKLE held as
"<MODE> closed <bytes sent>".
"""
import glob
import os
import subprocess
import sys
import threading
import time
from urllib.parse import quote, parse_qs, urlsplit

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testsupport"))
import local_peers  # noqa: E402
from local_peers import Server, handler_for, read_request, reply  # noqa: E402
from fake_sites import endless_body, trickled_head  # noqa: E402

log_lock = threading.Lock()


def swf(frames=3, width=320, height=240):
    """An uncompressed SWF: header, stage, rate 12, `frames` ShowFrame tags, End."""
    bits = "{:05b}".format(15) + "".join("{:015b}".format(v) for v in (0, width * 20, 0, height * 20))
    bits += "0" * (-len(bits) % 8)
    stage = int(bits, 2).to_bytes(len(bits) // 8, "big")
    body = stage + bytes([0, 12]) + frames.to_bytes(2, "little") + b"\x40\x00" * frames + b"\x00\x00"
    return b"FWS" + bytes([6]) + (8 + len(body)).to_bytes(4, "little") + body


def channel_lists(base):
    a = base + "/swf/"
    return {
        "1": ("text/html", "gbk", f"音乐一##{a}m1.swf####音乐二##{a}m2.swf####"),
        "2": ("text/html; charset=utf-8", "utf-8",
              f"动漫一##{a}v1.swf####动漫重复##{a}v1.swf####跨类重复##{a}m1.swf####动漫二##{a}v2.swf"),
        "3": ("text/plain", "utf-8",
              f"只有标题####   ####三个字段##{a}g1.swf##第三字段####\r\n换行\r\n##{a}g2.swf\r\n####"
              f"大写##HTTP://127.0.0.1/swf/g3.swf####其他协议##ftp://127.0.0.1/g4.swf#####"),
        "4": ("text/html", "utf-8", ""),
        "6": ("text/html; charset=gb2312", "gbk", f"其他一##{a}o1.swf"),
    }


def search_results(base, word):
    out = f"搜:{word}##{base}/swf/s1.swf?q={quote(word, safe='')}"
    if word != "second":
        out += f"####同址频道##{base}/swf/m1.swf"
    return out


def serving(mode, port, log_path):
    base = f"http://127.0.0.1:{port}"

    def serve(sock):
        request = read_request(sock)
        try:
            target = request.split(b"\r\n", 1)[0].decode("latin-1").split(" ")[1]
        except IndexError:
            return
        with log_lock, open(log_path, "a", encoding="latin-1") as log:
            log.write(f"{mode} {target}\n")
        if mode == "LOOP":
            time.sleep(0.05)
            path = target[:-1] if target.endswith("~") else target + "~"
            reply(sock, "302 Found", b"", [f"Location: {path}"])
            return
        if mode in ("SLOW", "ENDLESS", "CHUNKED", "TRICKLE"):
            sent = 0
            if mode == "TRICKLE":
                sent = trickled_head(sock)
            elif mode != "SLOW":
                record = f"无尽##{base}/swf/e.swf####".encode("utf-8")
                sent = endless_body(sock, "text/plain; charset=utf-8", b"", record * 1000, mode == "CHUNKED", pause=0.005)
            else:
                sock.settimeout(300)
                try:
                    while sock.recv(4096):
                        pass
                except OSError:
                    pass
            with log_lock, open(log_path, "a", encoding="latin-1") as log:
                log.write(f"{mode} closed {sent}\n")
            return
        parts = urlsplit(target)
        query = {k: v[-1] for k, v in parse_qs(parts.query, keep_blank_values=True).items()}
        if parts.path == "/flvplayer/php/getflash.php" and "classid" in query:
            lists = channel_lists(base)
            if query["classid"] in lists:
                kind, encoding, text = lists[query["classid"]]
                reply(sock, "200 OK", text.encode(encoding), [f"Content-Type: {kind}"])
            else:
                reply(sock, "404 Not Found", b"<html><body><h1>404 Not Found</h1></body></html>",
                      ["Content-Type: text/html"])
        elif parts.path == "/flvplayer/php/getflash.php" and "word" in query:
            reply(sock, "200 OK", search_results(base, query["word"]).encode("utf-8"),
                  ["Content-Type: text/plain; charset=utf-8"])
        elif parts.path.startswith("/swf/") and parts.path.endswith(".swf"):
            reply(sock, "200 OK", swf(), ["Content-Type: application/x-shockwave-flash"])
        else:
            reply(sock, "404 Not Found", b"no such path")

    return serve


def serve_main(out):
    log_path = os.path.join(os.path.dirname(os.path.abspath(out)), "requests.log")
    open(log_path, "w").close()
    servers = {}
    for mode in ("UP", "SLOW", "ENDLESS", "CHUNKED", "TRICKLE", "LOOP"):
        server = Server(("127.0.0.1", 0), None)
        server.RequestHandlerClass = handler_for(serving(mode, server.server_address[1], log_path))
        servers[mode] = server
        threading.Thread(target=server.serve_forever, daemon=True).start()
    ports = {mode: server.server_address[1] for mode, server in servers.items()}
    local_peers.serve_until_stopped(out, {**ports, "LOG": log_path})


class GetflashPeers(local_peers.LocalPeers):
    def start(self):
        self.stop()
        os.makedirs(self.logs, exist_ok=True)
        os.makedirs(os.path.join(self.root, "shots"), exist_ok=True)
        env = {}
        self.scripted(env, os.path.abspath(__file__))
        env["DOWN"] = local_peers.free_port()  # nothing listens there
        self.write_env(env)

    def shots_to_png(self):
        for bmp in glob.glob(os.path.join(self.root, "shots", "*.bmp")):
            subprocess.run(["convert", bmp, bmp[:-4] + ".png"], check=True)
            os.remove(bmp)


def main():
    if len(sys.argv) == 2 and sys.argv[1] not in ("start", "stop"):
        serve_main(sys.argv[1])
        return 0
    if len(sys.argv) < 3 or sys.argv[1] not in ("start", "stop"):
        print(__doc__)
        return 2
    peers = GetflashPeers(sys.argv[2])
    if sys.argv[1] == "start":
        os.makedirs(peers.root, exist_ok=True)
        peers.start()
    else:
        peers.stop()
        peers.shots_to_png()
    return 0


if __name__ == "__main__":
    sys.exit(main())
