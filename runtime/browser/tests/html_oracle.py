#!/usr/bin/python3
"""The browser stand-in's element list against html5lib's on the same bytes.

  html_oracle.py DUMP_TOOL WORK_DIR

Writes the page set into WORK_DIR (the fake sites' pages and the hand-made damaged ones below),
runs DUMP_TOOL on each and compares element order, tag names and the href and title attributes
with html5lib's tree. html5lib is given the same charset rules: the header's charset, then a
<meta>, then GBK.
"""
import os
import random
import shutil
import subprocess
import sys

import html5lib

HERE = os.path.dirname(os.path.abspath(__file__))
FAKE_SITES = os.path.join(HERE, "..", "..", "..", "testsupport", "fake_sites.py")

# (file name, Content-Type header, text, encoding of the bytes)
DAMAGED = [
    ("unclosed_table.html", "", "<table><tr><td><a href=a1>一<td><a href=a2 title=二>二<tr><td>三", "gbk"),
    ("stray_end_a.html", "", "</a><p>x</a></a><a href=b1>y</p></a><div></a>z</div>", "gbk"),
    ("quoting.html", "", "<a href=plain title=t1>1</a><a href='single q' title='引 号'>2</a>"
     "<a href=\"double \" title=\"a&amp;b&lt;\">3</a><a href = spaced title= x>4</a>"
     "<a href=noq&amp;x=1&copy=2 title=&quot;q&quot>5</a><a href=\"\" title>6</a><a HREF=UP TiTlE=Up>7</a>", "gbk"),
    ("nested_a.html", "", "<a href=o1>outer<a href=i1>inner</a>tail</a><b><a href=o2>b<i>i</b>c</i></a>", "gbk"),
    ("misnested.html", "", "<p><b>1<i>2</b>3</i>4<div><a href=m1>5<p>6</a>7</div>", "gbk"),
    ("fostered.html", "", "<table>junk<a href=f1>fostered</a><tr><td>cell</td>x<span>y</span></tr></table>"
     "<table><caption>c<table>inner</table></caption><col><tr><th>h</table>", "gbk"),
    ("script_style.html", "", "<head><style><a href=no></style><script>document.write('<a href=\"no2\">')"
     "</script></head><body><script><!-- <a href=no3> --></script><a href=yes>ok</a><textarea><a href=no4>"
     "</textarea><title>t<a href=no5></title>", "gbk"),
    ("comments_cdata.html", "", "<!-- <a href=c1> --><!--> <a href=c2><![CDATA[<a href=c3>]]><?php x ?>"
     "<!doctype html><a href=c4>", "gbk"),
    ("lists_forms.html", "", "<!DOCTYPE html><p>para<table><tr><td>in</table><ul><li>1<li>2<ol><li>3</ul>"
     "<dl><dt>a<dd>b</dl><form><form><input type=text></form><select><option>1<optgroup><option>2</select>"
     "<h1>h<h2>i</h1><button>b<button>c", "gbk"),
    ("entities.html", "", "<a href='?a=1&amp;b=2&lang=zh&copy;' title='&#20013;&#x6587;&nbsp;&hellip;'>e</a>"
     "<a href=x&#0;y title=&#128;&#xD800;>f</a>", "gbk"),
    ("gbk_meta.html", "", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
     "</head><body><a href=/v/1 title=\"中文标题\">下一页</a>", "gbk"),
    ("gbk_bare.html", "", "<a href=/v/2 title=\"没有 meta 的中文\">视频</a>", "gbk"),
    ("utf8_meta.html", "", "<meta charset=\"utf-8\"><a href=/v/3 title=\"统一码 标题\">三</a>", "utf-8"),
    ("utf8_header.html", "text/html; charset=UTF-8", "<a href=/v/4 title=\"头里的字符集\">四</a>", "utf-8"),
    ("header_beats_meta.html", "text/html; charset=gbk", "<meta charset=utf-8><a title=\"国标\">五</a>", "gbk"),
    ("void_selfclosing.html", "", "<div/><a href=v1/><br/><img src=x /><span/>text<p/>after<hr>", "gbk"),
    ("formatting_clones.html", "", "<b><b><b><b>deep</b></b></b></b><p><font color=red>a<p>b</font>c"
     "<nobr>1<nobr>2</nobr>", "gbk"),
]


# Tag soup made from a fixed seed: every start and end tag the sites' pages could hold, misnested.
SOUP_TAGS = ["a", "b", "i", "p", "div", "table", "tr", "td", "th", "tbody", "li", "ul", "span", "script", "style",
             "title", "br", "img", "form", "select", "option", "font", "nobr", "h1", "h2", "caption", "col",
             "colgroup", "textarea", "button", "em", "center", "dl", "dd", "head", "body", "html", "meta", "pre",
             "input", "object", "marquee", "noscript", "iframe", "plaintext", "xmp", "hr"]


def soup(rng, n):
    parts = []
    for k in range(rng.randint(1, 25)):
        r = rng.random()
        t = rng.choice(SOUP_TAGS)
        if r < 0.5:
            parts.append("<%s%s>" % (t, rng.choice(["", " href=x%d" % k, " title='t%d'" % k, " href=\"&amp;%d\"" % k, "/"])))
        elif r < 0.8:
            parts.append("</%s>" % t)
        else:
            parts.append(rng.choice(["text", " ", "中文", "&amp;", "<!--c-->", "<", "&#65;", "\n"]))
    return ("soup_%03d.html" % n, "", "".join(parts), "gbk")


def escape(value):
    if value is None:
        return "-"
    return "=" + value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def charset_of(content_type):
    low = content_type.lower()
    at = low.find("charset=")
    return low[at + 8:].split(";")[0].strip() if at >= 0 else None


def html5lib_lines(data, content_type):
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"), namespaceHTMLElements=False)
    doc = parser.parse(data, transport_encoding=charset_of(content_type), default_encoding="gbk",
                       useChardet=False)
    lines = []
    for e in doc.iter():
        if isinstance(e.tag, str):
            lines.append("%s\t%s\t%s" % (e.tag, escape(e.get("href")), escape(e.get("title"))))
    return lines


def main():
    tool, work = sys.argv[1], sys.argv[2]
    pages_dir = os.path.join(work, "pages")
    shutil.rmtree(pages_dir, ignore_errors=True)
    subprocess.run([sys.executable, FAKE_SITES, "pages", pages_dir], check=True)
    cases = [(os.path.join(pages_dir, n), "") for n in sorted(os.listdir(pages_dir))]
    rng = random.Random(36)
    for name, content_type, text, encoding in DAMAGED + [soup(rng, n) for n in range(100)]:
        path = os.path.join(pages_dir, name)
        with open(path, "wb") as f:
            f.write(text.encode(encoding))
        cases.append((path, content_type))
    args = [tool]
    for path, content_type in cases:
        args += [path, content_type]
    out = subprocess.run(args, check=True, capture_output=True).stdout.decode("utf-8").split("=====\n")
    failed = 0
    for (path, content_type), got in zip(cases, out):
        with open(path, "rb") as f:
            data = f.read()
        want = html5lib_lines(data, content_type)
        got = got.splitlines()
        if got != want:
            failed += 1
            print("MISMATCH %s" % os.path.basename(path))
            for i in range(max(len(got), len(want))):
                g = got[i] if i < len(got) else "(none)"
                w = want[i] if i < len(want) else "(none)"
                print("  %s %-40s | html5lib: %s" % ("  " if g == w else "!!", g, w))
    print("%d of %d pages differ" % (failed, len(cases)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
