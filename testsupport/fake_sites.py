#!/usr/bin/python3
"""The five video sites, faked on 127.0.0.1 for the tests of the online windows (standard library only).

  fake_sites.py serve [--log FILE]   serve in the foreground on a free port; prints "port N" first
  fake_sites.py start DIR            serve in the background; writes DIR/ports.env (FAKE_SITES=N,
                                     FAKE_SITES_LOG=DIR/requests.log) and DIR/pid
  fake_sites.py stop DIR             stops what "start" started for DIR
  fake_sites.py pages DIR            writes every fixed page (the bytes served) into DIR, for tests
                                     that read pages without a server

Every site answers on the same port: the tests set each host setting to "127.0.0.1:N". Pages are
GBK without a charset in their header, as the sites write them. The request log has one JSON
object per line: method, path, the Content-Type line and the body (text, GBK read as latin-1).
To extend: add a function and a row to ROUTES (method, regular expression over the path and
query, handler); a handler gets the request and the match and returns a Reply.
"""
import json
import os
import re
import signal
import socket
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# The keyword whose search finds nothing on every site.
NO_RESULT = "无结果"
# FLV bytes: a header and one empty script tag, then filler.
FLV_HEAD = b"FLV\x01\x05\x00\x00\x00\x09\x00\x00\x00\x00"


class Reply:
    def __init__(self, body=b"", status=200, content_type="text/html", length=True, rate=None, hang=False,
                 headers=()):
        self.body = body if isinstance(body, bytes) else body.encode("gbk")
        self.headers = headers  # more header lines: (name, value)
        self.status = status
        self.content_type = content_type
        self.length = length  # send Content-Length
        self.rate = rate  # bytes per second, None for all at once
        self.hang = hang  # never answer


def page(title, body):
    return Reply("<html><head><title>%s</title></head><body>%s</body></html>" % (title, body))


def keyword_of(raw):
    """The keyword of an address as sent (percent-encoded GBK or UTF-8, or raw)."""
    data = urllib.parse.unquote_to_bytes(raw.replace("+", " "))
    for enc in ("utf-8", "gbk"):
        try:
            return data.decode(enc)
        except UnicodeDecodeError:
            pass
    return data.decode("latin-1")


def host(req):
    return "http://" + req.headers.get("Host", "127.0.0.1")


# ---- hostile answers over a bare socket (the channel lists' and the Inet control's peers use them too) ----

def endless_body(sock, content_type, first, block, chunked=False, stopping=None, pause=0):
    """A reply of 200 whose body never ends: `first`, then `block` again and again (`pause` seconds
    apart), until the client goes (or `stopping` is set). Plain, it has no length; chunked, it is
    HTTP/1.1 chunks and never the last one. Returns the bytes sent."""
    if chunked:
        head = "HTTP/1.1 200 OK\r\nContent-Type: %s\r\nTransfer-Encoding: chunked\r\n\r\n" % content_type
        first = b"%x;n=1\r\n%s\r\n" % (len(first), first) if first else b""
        block = b"%X\r\n%s\r\n" % (len(block), block)
    else:
        head = "HTTP/1.0 200 OK\r\nContent-Type: %s\r\n\r\n" % content_type
    sent = 0
    try:
        sock.sendall(head.encode("latin-1") + first)
        sent += len(head) + len(first)
        while stopping is None or not stopping.is_set():
            sock.sendall(block)
            sent += len(block)
            if pause:
                time.sleep(pause)
    except OSError:
        pass
    return sent


def trickled_head(sock, gap=0.5, stopping=None):
    """A reply head that never ends, one byte every `gap` seconds, until the client goes (seen at
    once: the socket turns readable and reads nothing). Returns the bytes sent."""
    import select
    status, field = b"HTTP/1.1 200 OK\r\n", b"X-Wait: a byte at a time\r\n"
    sent = 0
    try:
        while stopping is None or not stopping.is_set():
            at = sent - len(status)
            sock.sendall(status[sent:sent + 1] if at < 0 else field[at % len(field):][:1])
            sent += 1
            readable, _, _ = select.select([sock], [], [], gap)
            if readable and not sock.recv(4096):
                break
    except OSError:
        pass
    return sent


# ---- search result pages ----

def ku6_search(req, m):
    kw = keyword_of(m.group(1).split("&")[0])
    p = int(m.group(2) or 1)
    h = host(req)
    if kw == NO_RESULT:
        return page("酷6", "<p>抱歉，没有找到与“%s”相关的视频</p>" % kw)
    rows = []
    for i in range(1, 4):
        vid = "k%d%d" % (p, i)
        rows.append('<div class=v><a href="%s/show/%s.html"><img src="/t/%s.jpg"></a>'
                    '<a href="%s/show/%s.html">%s 第%d页 视频%d</a> '
                    '<a href="/show/%s.html">立即播放</a></div>' % (h, vid, vid, h, vid, kw, p, i, vid))
    nxt = '<a href="%s/video_do@key_%s&p=%d">下一页</a>' % (h, urllib.parse.quote(kw.encode("gbk")), p + 1) if p < 2 else ""
    return page("酷6 搜索", "<table><tr><td>" + "".join(rows) + "<td>" + nxt + "</table>")


def tudou_search(req, m):
    q = urllib.parse.parse_qs(m.group(1), encoding="gbk")
    kw = keyword_of(re.search(r"kw=([^&]*)", m.group(1)).group(1)) if "kw=" in m.group(1) else ""
    p = int(q.get("page", ["1"])[0])
    if kw == NO_RESULT:
        return page("土豆", "抱歉，没找到和<b>%s</b>相关的节目" % kw)
    rows = "".join('<li><a href="/programs/view/t%d%d/" title="%s 土豆%d-%d">%s</a>'
                   '<a href="/programs/view/t%d%d/" title="  "><img src=x.jpg></a>'
                   % (p, i, kw, p, i, "看" if i % 2 else "", p, i) for i in range(1, 4))
    return page("土豆 搜索", "<ul>" + rows + "</ul><a href='?page=%d'>下一页</a>" % (p + 1))


def feishi_search(req, m):
    qs = m.group(1)
    kw = keyword_of(re.search(r"keyword=([^&]*)", qs).group(1)) if "keyword=" in qs else ""
    second = "offset=2" in qs
    h = host(req)
    if kw == NO_RESULT:
        return page("飞视", "抱歉，在 全部 分类中没找到和 %s 相关的视频" % kw)
    base = 20 if second else 10
    rows = "".join('<p><a href="%s/video/%d.html">%s 飞视%d</a> <a href="%s/video/">视频</a>'
                   % (h, base + i, kw, base + i, h) for i in range(1, 4))
    nxt = "" if second else '<a href="%s/search.php?offset=2&&keyword=%s">下一页</a>' % (
        h, urllib.parse.quote(kw.encode("gbk")))
    return page("飞视 搜索", rows + nxt)


def youku_search(req, m):
    kw = keyword_of(m.group(1))
    second = "page_2" in m.group(0)
    h = host(req)
    if kw == NO_RESULT:
        return page("优酷", "抱歉，没找到和%s相关的视频" % kw)
    n = 2 if second else 1
    rows = "".join('<a href=/v_show/id_y%d%d.html target=_blank>%s 优酷%d-%d</a><br>'
                   % (n, i, kw, n, i) for i in range(1, 4))
    nxt = "" if second else '<a href="%s/search_video/q_%s/page_2">&gt;&gt;</a>' % (
        h, urllib.parse.quote(kw.encode("gbk")))
    return page("优酷 搜索", rows + nxt)


def youtube_search(req, m):
    qs = m.group(1)
    kw = keyword_of(re.search(r"search_query=([^&]*)", qs).group(1)) if "search_query=" in qs else ""
    second = "page=2" in qs
    h = host(req)
    if kw == NO_RESULT:
        return page("YouTube", "抱歉，在 全部 分类中没找到和 %s" % kw)
    n = 2 if second else 1
    rows = "".join("<div><a href='%s/watch?v=u%d%d'>%s YouTube %d-%d</a></div>" % (h, n, i, kw, n, i)
                   for i in range(1, 4))
    nxt = "" if second else "<a href='%s/results?search_query=%s&page=2'>Next</a>" % (
        h, urllib.parse.quote(kw.encode("gbk")))
    return page("YouTube", rows + nxt)


# ---- the recipes' endpoints ----

def ku6_vxml(req, m):
    vid = m.group(1)
    if vid == "nof":
        return Reply("<?xml version='1.0'?><video><t>nothing</t></video>", content_type="text/xml")
    return Reply("<?xml version='1.0'?><video><f>%s/flv/ku6_%s.flv</f></video>" % (host(req), vid),
                 content_type="text/xml")


def tudou_page(req, m):
    vid = m.group(1)
    if vid == "none":
        return page("土豆", "no item here")
    digits = re.sub(r"\D", "", vid) or "0"
    return page("土豆", "<script>var iid=%s,oid=7;</script>" % digits)


def tudou_player(req, m):
    return Reply("<v><f w='10'>%s/flv/tudou_%s.flv</f></v>" % (host(req), m.group(1)), content_type="text/xml")


def youku_page(req, m):
    vid = m.group(1)
    if vid == "none":
        return page("优酷", "no call")
    return page("优酷", "<a href=\"javascript:sendVideoLink('a','%s_file','c');\">send</a>" % vid)


def youtube_watch(req, m):
    vid = m.group(1)
    if vid == "none":
        return page("YouTube", "no player")
    return page("YouTube", "<script>var fullscreenUrl = '/watch_fullscreen?video_id=%s&t=T1';</script>" % vid)


def feishi_page(req, m):
    return page("飞视", "video %s" % m.group(1))


def feishi_info(req, m):
    body = req.body.decode("latin-1")
    if req.headers.get("Content-Type", "") != "application/x-www-form-urlencoded" or not body.startswith("id="):
        return Reply("bad request", status=400, content_type="text/plain")
    item = body[3:]
    h = host(req)
    replies = {
        "never": None,
        "long": "1|%s/flv/%s.flv|x" % (h, "L" * 1990),
        "empty": "1||%s/flv/feishi_empty.flv|x" % h,
        "alone": "%s/flv/feishi_alone.flv" % h,
        "js": "1|javascript:alert(1)|x",
        "unc": "1|\\\\server\\share\\x.flv|x",
        "file": "1|file:///c:/x.flv|x",
    }
    if item in replies:
        if replies[item] is None:
            return Reply(hang=True)
        return Reply(replies[item], content_type="text/plain")
    return Reply("1|%s/flv/feishi_%s.flv|x" % (h, item), content_type="text/plain")


# ---- files and faults ----

def flv(size):
    filler = bytes((i * 7) & 0xFF for i in range(max(0, size - len(FLV_HEAD))))
    return (FLV_HEAD + filler)[:size]


def flv_file(req, m):
    size = int(urllib.parse.parse_qs(m.group(3) or "").get("size", ["4096"])[0])
    return Reply(flv(size), content_type="video/x-flv", length=m.group(1) is None)


def status(req, m):
    code = int(m.group(1))
    return Reply("<html><body>error %d</body></html>" % code, status=code)


def throttled(req, m):
    q = urllib.parse.parse_qs(m.group(1) or "")
    size = int(q.get("size", ["65536"])[0])
    rate = int(q.get("rate", ["16384"])[0])
    return Reply(flv(size), content_type="video/x-flv", rate=rate)


def never(req, m):
    return Reply(hang=True)


def links_page(req, m):
    h = host(req)
    return page("links", '<a href="javascript:go(1)">js</a><a href="file:///c:/x.flv">file</a>'
                '<a href="\\\\server\\share\\x.flv">unc</a><a href="data:text/html,x">data</a>'
                '<a href="mailto:a@b">mail</a><a href="%s/show/clicked.html">web</a>' % h)


def big_page(req, m):
    size = int(float(urllib.parse.parse_qs(m.group(1) or "").get("mb", ["9"])[0]) * (1 << 20))
    row = b'<a href="/show/%07d.html">%07d</a>\n'
    out = bytearray(b"<html><body>")
    i = 0
    while len(out) < size:
        out += row % (i, i)
        i += 1
    return Reply(bytes(out[:size]))


def reply2000(req, m):
    return Reply("1|" + "x" * 1998, content_type="text/plain")


ROUTES = [
    ("GET", r"/video_do@key_([^?]*?)(?:&p=(\d+))?$", ku6_search),
    ("GET", r"/isearch\.do\?(.*)$", tudou_search),
    ("GET", r"/search\.php\?(.*)$", feishi_search),
    ("GET", r"/search_video/q_([^/]*)(/.*)?$", youku_search),
    ("GET", r"/results\?(.*)$", youtube_search),
    ("GET", r"/app/vxml_([^/]*)\.xml$", ku6_vxml),
    ("GET", r"/show/([^/]*)\.html$", lambda req, m: page("酷6", "video " + m.group(1))),
    ("GET", r"/programs/view/([^/]*)/?$", tudou_page),
    ("GET", r"/player/v\.php\?id=(\w*)$", tudou_player),
    ("GET", r"/v_show/id_([^.]*)\.html$", youku_page),
    ("GET", r"/watch\?v=(\w*)$", youtube_watch),
    ("GET", r"/video/(\w+)\.html$", feishi_page),
    ("POST", r"/video/getinfo\.php$", feishi_info),
    ("GET", r"/flv/(nolength/)?([\w.%-]+\.flv)(?:\?(.*))?$", flv_file),
    ("GET", r"/status/(\d{3})$", status),
    ("GET", r"/throttle(?:\?(.*))?$", throttled),
    ("GET", r"/never$", never),
    ("GET", r"/reply2000$", reply2000),
    ("GET", r"/links\.html$", links_page),
    ("GET", r"/bigpage(?:\?(.*))?$", big_page),
]


# Each window's own pages, one section each (handlers above their list), so that features added side
# by side touch different lines.

# --- the search window ---

def search_big(req, m):
    """酷6 网 result pages of N links each under the keyword "bigN"; every page links to the next."""
    n, p = int(m.group(1)), int(m.group(2) or 1)
    h = host(req)
    rows = "".join('<li><a href="%s/show/b%d_%d.html">big %d-%d</a> <a href="%s/show/b%d_%d.html">立即播放</a>'
                   % (h, p, i, p, i, h, p, i) for i in range(1, n + 1))
    nxt = '<a href="%s/video_do@key_big%d&p=%d">下一页</a>' % (h, n, p + 1)
    return page("酷6 搜索", "<ul>" + rows + "</ul>" + nxt)


def search_hostile(req, m):
    """酷6 网 result pages under the keywords hostile_KIND (page 1 is the fault) and hostile2_KIND
    (page 1 has three rows and links to page 2, the fault): KIND endless (a page of text with a video
    link now and then that never ends), chunked (the same in chunks, never the last one), trickle
    (a head that never ends, a byte every half second), loop (redirects to the same address with "~"
    added or taken away) or silent (takes the request and never answers)."""
    later, kind, tilde, p = m.group(1) == "2", m.group(2), m.group(3) or m.group(5), m.group(4)
    h = host(req)
    if later and p is None:
        rows = "".join('<li><a href="%s/show/h%d.html">hostile %d</a>' % (h, i, i) for i in range(1, 4))
        nxt = '<a href="%s/video_do@key_hostile2_%s&p=2">下一页</a>' % (h, kind)
        return page("酷6 搜索", "<ul>" + rows + "</ul>" + nxt)
    if kind == "loop":
        path = req.path[:-1] if tilde else req.path + "~"
        return Reply(status=302, headers=[("Location", path)])
    if kind == "silent":
        return Reply(hang=True)
    filler = "<p>" + "无尽的页面 " * 300 + "</p>"
    return hostile(req, kind, "text/html", b"<html><body>",
                   ("%s<a href=\"%s/show/endless.html\">endless</a>\n" % (filler, h)).encode("gbk"))


SEARCH_ROUTES = [
    ("GET", r"/video_do@key_hostile(2?)_(endless|chunked|trickle|loop|silent)(~?)(?:&p=(\d+))?(~?)$", search_hostile),
    ("GET", r"/video_do@key_big(\d+)(?:&p=(\d+))?$", search_big),
]
# ahead of the sites' own search pages, whose patterns take every keyword
ROUTES[:0] = SEARCH_ROUTES


# --- the download control ---

def dl_file(req, m):
    """An FLV over HTTP/1.1 with ranges: /dl/NAME.flv?size=N[&cut=K][&stall=K][&rate=R]. cut closes
    the connection after K body bytes (fewer than the Content-Length), stall sends K and then
    nothing until the client goes (30 s at most); rate sends R bytes a second."""
    import io
    q = urllib.parse.parse_qs(m.group(2) or "")
    size = int(q.get("size", ["4096"])[0])
    cut = int(q["cut"][0]) if "cut" in q else None
    stall = int(q["stall"][0]) if "stall" in q else None
    rate = int(q["rate"][0]) if "rate" in q else None
    body = flv(size)
    headers = [("Content-Type", "video/x-flv"), ("Accept-Ranges", "bytes"), ("Connection", "close")]
    status = "200 OK"
    asked = re.match(r"bytes=(\d+)-$", req.headers.get("Range", ""))
    if asked and int(asked.group(1)) < size:
        start = int(asked.group(1))
        status = "206 Partial Content"
        headers.append(("Content-Range", "bytes %d-%d/%d" % (start, size - 1, size)))
        body = body[start:]
    elif asked:
        status = "416 Range Not Satisfiable"
        headers.append(("Content-Range", "bytes */%d" % size))
        body = b""
    headers.append(("Content-Length", str(len(body))))
    if cut is not None:
        body = body[:cut]
    if stall is not None:
        body = body[:stall]
    head = "HTTP/1.1 %s\r\n%s\r\n" % (status, "".join("%s: %s\r\n" % h for h in headers))
    try:
        req.wfile.write(head.encode("latin-1"))
        step = max(1, rate // 10) if rate else len(body) or 1
        for i in range(0, len(body), step):
            req.wfile.write(body[i:i + step])
            req.wfile.flush()
            if rate and i + step < len(body):
                time.sleep(0.1)
        req.wfile.flush()
        if stall is not None:
            req.connection.settimeout(30)
            req.connection.recv(1)  # until the client gives up
    except (BrokenPipeError, ConnectionResetError, OSError):
        pass
    # the reply is written: what the common code sends after it goes nowhere
    req.close_connection = True
    req.wfile = io.BytesIO()
    return Reply(b"")


DOWNLOAD_ROUTES = [
    ("GET", r"/dl/([\w.-]+\.flv)(?:\?(.*))?$", dl_file),
]


# --- the download manager ---
# Hostile servers, under any path below their prefix (so a whole server address can point there):
# /loop/a/... and /loop/b/... redirect to each other for ever; /silent/... takes the request and
# never answers; /endless/... answers 200 without a length and sends an FLV header and then bytes
# as fast as the client takes them; /chunked/... does the same in chunks and never sends the last
# one; /trickle/... sends a head that never ends, a byte every half second. The last three log
# {"method": "END", "path", "kind", "sent"} when the client goes.

HOSTILE_ORIGIN = r"(?:http://[^/]+)?"


def loop(req, m):
    other = "b" if m.group(1) == "a" else "a"
    req.send_response(302)
    # a bare path: the socket client's Host line has no port
    req.send_header("Location", "/loop/%s%s" % (other, m.group(2) or ""))
    req.send_header("Content-Length", "0")
    req.end_headers()
    return None


def hostile(req, kind, content_type, first, block):
    """Answers the request as the hostile server KIND (endless, chunked or trickle: see above) until
    the client goes, then logs the END line."""
    import io
    if kind == "trickle":
        sent = trickled_head(req.connection, stopping=req.server.stopping)
    else:
        req.wfile.flush()
        sent = endless_body(req.connection, content_type, first, block, kind == "chunked", req.server.stopping)
    req.close_connection = True
    req.wfile = io.BytesIO()
    if Handler.log_path:
        with Handler.log_lock, open(Handler.log_path, "a", encoding="utf-8") as f:
            f.write(json.dumps({"method": "END", "path": req.path, "kind": kind, "sent": sent}) + "\n")
    return None


def manager_hostile(req, m):
    return hostile(req, m.group(1), "video/x-flv", b"", flv(64 * 1024))


MANAGER_ROUTES = [
    ("GET", HOSTILE_ORIGIN + r"/loop/(a|b)(/.*)?$", loop),
    ("GET", HOSTILE_ORIGIN + r"/silent(/.*)?$", never),
    ("GET", HOSTILE_ORIGIN + r"/(endless|chunked|trickle)(/.*)?$", manager_hostile),
]


# --- the update window ---
# /upd/VERSION/PACKAGE/flvplayer/update/{Ver,VerDescription,VerList}.txt: the maker's update files
# with that version text ("fail": 404) and a package address: PACKAGE names a file of
# DIR/update/ (the tests' signed packages), "bytes-N" N bytes, "slow-N" N bytes at 64 KiB/s,
# "nolength-N" N bytes without a Content-Length (the end of the body is the connection's), or
# "notweb" (an address that is not the web's), or "loop", "silent", "endless", "chunked", "trickle"
# (a hostile server of the download manager's section); with the package "lfnotes" the notes' lines end with
# LF alone (and one with CR alone); "u8-PACKAGE" gives PACKAGE's address through /u8abs/ (the
# redirects to raw bytes below).

UPDATE_NOTES = "修正了播放列表的问题\r\n增加了在线升级功能"


def update_version(req, m):
    version = urllib.parse.unquote(m.group(1))
    if version == "fail":
        return Reply("<html><body>not found</body></html>", status=404)
    return Reply(version, content_type="text/plain")


def update_notes(req, m):
    if m.group(2) == "lfnotes":  # written on a system whose lines end with LF alone
        return Reply(UPDATE_NOTES.replace("\r\n", "\n") + "\n第三行\r第四行", content_type="text/plain")
    return Reply(UPDATE_NOTES, content_type="text/plain")


def update_list(req, m):
    package = m.group(2)
    if package == "notweb":
        return Reply("file:///c:/windows/system32/calc.exe", content_type="text/plain")
    if package in ("loop", "silent", "endless", "chunked", "trickle"):  # the hostile servers of the download manager's section
        return Reply(host(req) + "/%s%s/UpdateSetup.exe" % (package, "/a" if package == "loop" else ""),
                     content_type="text/plain")
    if package.startswith("u8-"):
        return Reply(host(req) + "/u8abs/updpkg/" + package[3:], content_type="text/plain")
    return Reply(host(req) + "/updpkg/" + package, content_type="text/plain")


def update_package(req, m):
    name = m.group(1)
    kind, _, n = name.partition("-")
    if kind in ("bytes", "slow", "nolength") and n.isdigit():
        period = bytes((i * 31 + 7) & 0xFF for i in range(256))
        body = (period * (int(n) // 256 + 1))[:int(n)]
        return Reply(body, content_type="application/octet-stream", rate=65536 if kind == "slow" else None,
                     length=kind != "nolength")
    folder = os.path.join(os.path.dirname(Handler.log_path or ""), "update")
    path = os.path.join(folder, name)
    if not Handler.log_path or not os.path.isfile(path):
        return Reply("<html><body>not found</body></html>", status=404)
    with open(path, "rb") as f:
        return Reply(f.read(), content_type="application/octet-stream")


# (the HTTP client sends the whole address as its request target, proxy or not)
UPDATE_ORIGIN = r"(?:http://[^/]+)?"
UPDATE_ROUTES = [
    ("GET", UPDATE_ORIGIN + r"/upd/([^/]+)/([\w.-]+)/flvplayer/update/Ver\.txt$", update_version),
    ("GET", UPDATE_ORIGIN + r"/upd/([^/]+)/([\w.-]+)/flvplayer/update/VerDescription\.txt$", update_notes),
    ("GET", UPDATE_ORIGIN + r"/upd/([^/]+)/([\w.-]+)/flvplayer/update/VerList\.txt$", update_list),
    ("GET", UPDATE_ORIGIN + r"/updpkg/([\w][\w.-]*)$", update_package),
]


# --- the browser stand-in ---
# 酷6 网 result pages as old video sites wrote them, for the keywords "ads" and "frames": advertising
# scripts that write a script tag inside "<!-- -->" (and a link the script would write), a NUL in
# script text, and a page of frames whose markup after the frameset a browser never shows.

def ad_script(h, n):
    return ('<script type="text/javascript"><!--\n'
            'var ad%d = "\0";\n'
            'document.write(\'<script type="text/javascript" src="%s/ad/show.js?slot=%d"></script>\');\n'
            'document.write(\'<a href="%s/show/ad%d.html" target=_blank>广告 %d</a>\');\n'
            '//--></script>' % (n, h, n, h, n, n))


def browser_ads(req, m):
    h = host(req)
    rows = "".join('<div class=v>%s<a href="%s/show/ads%d.html">广告页 视频%d</a> '
                   '<a href="/show/ads%d.html">立即播放</a></div>' % (ad_script(h, i), h, i, i, i) for i in range(1, 4))
    return page("酷6 搜索", "<table><tr><td>" + rows + "</table>" + ad_script(h, 9))


def browser_frames(req, m):
    h = host(req)
    return Reply("<html><head><title>酷6</title>%s</head>"
                 '<frameset rows="60,*"><frame src="/ad/top.html" name=top>'
                 '<frame src="%s/video_do@key_ads" name=main></frameset>'
                 '<noframes><body><a href="%s/show/noframes.html">不支持框架</a></body></noframes>'
                 '<body><a href="%s/show/late.html">框架之后</a></body></html>' % (ad_script(h, 1), h, h, h))


BROWSER_ROUTES = [
    ("GET", r"/video_do@key_ads$", browser_ads),
    ("GET", r"/video_do@key_frames$", browser_frames),
]
# ahead of the sites' own search pages, whose patterns take every keyword
ROUTES[:0] = BROWSER_ROUTES


# --- redirects to raw bytes ---
# /u8go/PATH answers 302 with the Location /u8/视频/片.flv/PATH in raw UTF-8 bytes, as many servers
# send it; /u8abs/PATH the same as a whole address; /u8gbk/PATH the Location /gbk/视频/片.flv/PATH in
# raw GBK bytes. /u8/NAME/PATH (/gbk/NAME/PATH) answers as PATH does when NAME came percent-encoded
# (ASCII alone, which Python's own unquote turns into that name's UTF-8 (GBK) bytes), else 404: raw
# bytes in a request are never taken.

RAW_NAME = "视频/片.flv"
RAW_ENCODINGS = {"u8": "utf-8", "gbk": "gbk"}


def raw_redirect(req, m):
    kind, rest = m.group(1), m.group(2)
    folder = "gbk" if kind == "gbk" else "u8"
    name = RAW_NAME.encode(RAW_ENCODINGS[folder])
    origin = "http://%s:%d" % req.server.server_address[:2] if kind == "abs" else ""
    # send_header writes latin-1: each byte goes out as it is
    return Reply(status=302, headers=[("Location", origin + "/%s/%s%s" % (folder, name.decode("latin-1"), rest))])


def raw_arrival(req, m):
    folder, path = m.group(1), m.group(2)
    parts = path.split("/", 2)
    encoded = all("!" <= c <= "~" for c in path)
    name = urllib.parse.unquote_to_bytes("/".join(parts[:2]))
    if not encoded or len(parts) < 3 or name != RAW_NAME.encode(RAW_ENCODINGS[folder]):
        return Reply("<html><body>not found</body></html>", status=404)
    handler, inner = route(req.command, "/" + parts[2])
    return handler(req, inner) if handler else Reply("<html><body>not found</body></html>", status=404)


RAW_ROUTES = [
    ("GET", HOSTILE_ORIGIN + r"/u8(go|gbk|abs)(/.*)$", raw_redirect),
    ("GET", HOSTILE_ORIGIN + r"/(u8|gbk)/(.*)$", raw_arrival),
]


ROUTES += SEARCH_ROUTES + DOWNLOAD_ROUTES + MANAGER_ROUTES + UPDATE_ROUTES + RAW_ROUTES

# The fixed pages for the HTML oracle: (file name, path).
PAGES = [
    ("ku6_1.html", "/video_do@key_%B9%B7"), ("ku6_2.html", "/video_do@key_%B9%B7&p=2"),
    ("ku6_none.html", "/video_do@key_" + urllib.parse.quote(NO_RESULT.encode("gbk"))),
    ("tudou_1.html", "/isearch.do?kw=%B9%B7&sort=date&rever=0&cid=0&isPublic=1&display=album&row=60&page=1"),
    ("feishi_1.html", "/search.php?keyword=%B9%B7&type=video&Submit=%CB%D1+%CB%F7"),
    ("feishi_2.html", "/search.php?offset=2&&keyword=%B9%B7"),
    ("youku_1.html", "/search_video/q_%B9%B7/options_,,1,,1,,,25/orips_25/orip_1/pagesize_100"),
    ("youtube_1.html", "/results?search_query=%B9%B7&search=Search"),
    ("tudou_page.html", "/programs/view/t11/"), ("youku_page.html", "/v_show/id_y11.html"),
    ("youtube_page.html", "/watch?v=u11"),
    ("ku6_ads.html", "/video_do@key_ads"), ("ku6_frames.html", "/video_do@key_frames"),
]


def route(method, path):
    for meth, pattern, handler in ROUTES:
        if meth != (method if method != "HEAD" else "GET"):
            continue
        m = re.match(pattern, path)
        if m:
            return handler, m
    return None, None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    log_path = None
    log_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def handle_any(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        self.body = self.rfile.read(length) if length else b""
        entry = {"method": method, "path": self.path, "content_type": self.headers.get("Content-Type"),
                 "body": self.body.decode("latin-1"), "host": self.headers.get("Host")}
        if self.log_path:
            with self.log_lock, open(self.log_path, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry, ensure_ascii=False) + "\n")
        handler, m = route(method, self.path)
        reply = handler(self, m) if handler else Reply("<html><body>not found</body></html>", status=404)
        if reply is None:  # the handler answered itself
            return
        if reply.hang:
            # Hold the connection open without a word until the client gives up or we stop.
            while not self.server.stopping.wait(0.5):
                pass
            return
        self.send_response(reply.status)
        self.send_header("Content-Type", reply.content_type)
        for name, value in reply.headers:
            self.send_header(name, value)
        if reply.length:
            self.send_header("Content-Length", str(len(reply.body)))
        self.end_headers()
        if method == "HEAD":
            return
        try:
            if reply.rate:
                step = max(1, reply.rate // 10)
                for i in range(0, len(reply.body), step):
                    self.wfile.write(reply.body[i:i + step])
                    self.wfile.flush()
                    time.sleep(0.1)
            else:
                self.wfile.write(reply.body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")

    def do_HEAD(self):
        self.handle_any("HEAD")


def serve(log_path):
    Handler.log_path = log_path
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.stopping = threading.Event()

    def stop(*_):
        server.stopping.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    print("port %d" % server.server_address[1], flush=True)
    server.serve_forever()


class FakeRequest:
    def __init__(self):
        self.headers = {"Host": "127.0.0.1:80"}
        self.body = b""


def write_pages(folder):
    os.makedirs(folder, exist_ok=True)
    for name, path in PAGES:
        handler, m = route("GET", path)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(handler(FakeRequest(), m).body)


def start(folder):
    stop(folder)
    os.makedirs(folder, exist_ok=True)
    log = os.path.join(folder, "requests.log")
    open(log, "w").close()
    proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", "--log", log],
                            stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    line = proc.stdout.readline().decode().split()
    proc.stdout.close()  # nothing else comes; the caller (CTest) must not wait for the server's output
    if len(line) != 2 or line[0] != "port":
        proc.kill()
        raise SystemExit("the fake sites did not start")
    with open(os.path.join(folder, "pid"), "w") as f:
        f.write(str(proc.pid))
    with open(os.path.join(folder, "ports.env"), "w") as f:
        f.write("FAKE_SITES=%s\nFAKE_SITES_LOG=%s\n" % (line[1], log))


def stop(folder):
    pid_file = os.path.join(folder, "pid")
    if not os.path.exists(pid_file):
        return
    with open(pid_file) as f:
        pid = int(f.read().strip() or 0)
    os.remove(pid_file)
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            if b"fake_sites.py" not in f.read():
                return
        os.kill(pid, signal.SIGTERM)
        for _ in range(100):
            if not os.path.exists("/proc/%d" % pid):
                return
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass
            time.sleep(0.05)
        os.kill(pid, signal.SIGKILL)
    except (OSError, ValueError):
        pass


def main():
    args = sys.argv[1:]
    if args[:1] == ["serve"]:
        serve(args[2] if args[1:2] == ["--log"] else None)
    elif len(args) == 2 and args[0] in ("start", "stop", "pages"):
        {"start": start, "stop": stop, "pages": write_pages}[args[0]](args[1])
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
