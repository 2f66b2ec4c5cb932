#!/usr/bin/python3
"""The browser stand-in's trees and inner text against html5lib's on the same bytes.

  html_oracle.py DUMP_TOOL WORK_DIR

Writes the page set into WORK_DIR (the fake sites' pages, the table of cases below and tag soup
from a fixed seed), runs DUMP_TOOL on each and compares the whole tree (elements with their
namespace and attributes, texts) and the body's inner text with html5lib's tree. The inner text
is made from html5lib's tree by the rules the stand-in follows (inner_text below). html5lib is
given the same charset rules: the header's charset, then a <meta>, then GBK.

Where html5lib keeps to an older standard the table has no case: <rb> and <rtc> (html5lib
closes neither), whitespace beside other text inside a frameset (html5lib drops it with the text),
and an end tag </p> or </br> inside SVG or MathML.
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

# The standard's rules that old video-site pages meet: the escapes of script text (advertising code
# that writes a script tag), frames, U+0000, ruby, SVG and MathML, many and repeated attributes,
# and the scopes that close paragraphs and list items.
AD = ("<script type=\"text/javascript\"><!--\ndocument.write('<script src=\"http://ad.example/s.js?id=7\">"
      "</script>');\n//--></script>")
STANDARD = [
    ("script_escaped_write.html", "", AD + "<a href=/show/1.html>视频一</a>" + AD + "<a href=/show/2.html>二</a>", "gbk"),
    ("script_escape_end.html", "", "<script><!-- a </script>b<a href=x>x</a>", "gbk"),
    ("script_double_unclosed.html", "", "<script><!--<script></script>--></script><p>still script</p>", "gbk"),
    ("script_double_closed.html", "", "<script><!--<script>x</script>--></script><p>after</p>", "gbk"),
    ("script_upper.html", "", "<SCRIPT><!--<SCRIPT>x</SCRIPT >y--></SCRIPT><a href=u>u</a>", "gbk"),
    ("script_short_escapes.html", "", "<script><!-->x</script><script><!--->y</script><script>a<!--b-->c</script>z", "gbk"),
    ("script_not_script.html", "", "<script>'<!--<scripts>'</script>x<script>'<!--<script'</script>y", "gbk"),
    ("script_dashes.html", "", "<script><!--<script>- -><-->--></script>q</script>r", "gbk"),
    ("script_lt_dash.html", "", "<script><!--<-></scr</script>s<script><!--<script></scri>-->x</script>t", "gbk"),
    ("nul_script.html", "", "<script>a\0b</script><style>\0</style><title>\0t</title><textarea>\0x</textarea>", "gbk"),
    ("nul_text.html", "", "x\0y<p>\0</p><pre>\0\nz</pre><table>\0<tr><td>\0c</table><select>\0<option>\0o</select>", "gbk"),
    ("nul_before_head.html", "", "\0<meta charset=gbk><title>t</title>", "gbk"),
    ("nul_svg.html", "", "<svg>\0<g>a\0</g></svg><plaintext>\0p", "gbk"),
    ("frameset.html", "", "<html><head><title>框架</title></head><frameset rows=\"80,*\"><frame src=\"/top.html\" "
     "name=top><frame src=\"/main.html\" name=main></frameset></html>", "gbk"),
    ("frameset_nested.html", "", "<frameset cols=50%,*><frame src=a.html><frameset rows=1,2><frame src=b.html>"
     "<frame src=c.html></frameset></frameset><noframes><body><a href=/show/n.html>n</a></body></noframes>"
     "<a href=/show/after.html>after</a>", "gbk"),
    ("frameset_after_div.html", "", "<div><frameset><frame src=x.html></frameset>", "gbk"),
    ("frameset_after_text.html", "", "<p>text<frameset><frame src=x.html>", "gbk"),
    ("frameset_after_body.html", "", "<body><frameset><frame src=x.html>", "gbk"),
    ("frameset_after_img.html", "", "<img src=i.gif><frameset><frame src=x.html>", "gbk"),
    ("frameset_after_hidden.html", "", "<input type=hidden><span></span><frameset><frame src=x.html>", "gbk"),
    ("frameset_in_table.html", "", "<table><frameset><frame src=x.html></table>", "gbk"),
    ("frameset_head_script.html", "", AD + "<frameset><frame src=ad.html>\n</frameset>\n", "gbk"),
    ("ruby.html", "", "<ruby>漢<rp>(</rp><rt>kan<rp>)</rp>字<rt>ji</ruby><ruby>a<rt>b<rt>c<rp>d</ruby>", "gbk"),
    ("ruby_scopes.html", "", "<p><ruby>a<rt>b</p>c<ruby><div><rt>x</div></ruby><rt>no ruby<rp>n", "gbk"),
    ("svg_selfclosing.html", "", "<svg><circle r=1/><rect width=2/><g><path d=M0/><path d=M1/></g></svg><p>after", "gbk"),
    ("svg_names.html", "", "<svg viewbox=\"0 0 1 1\" xlink:href=q xml:lang=zh xmlns:xlink=l><clippath id=c/>"
     "<lineargradient/><foreignObject><p>html <b>in</b></p></foreignObject></svg>", "gbk"),
    ("svg_breakout.html", "", "<svg><g><p>breakout</svg><svg><font color=red>f</font></svg><svg><font>y</font></svg>", "gbk"),
    ("svg_points.html", "", "<svg><title>t<b>x</b></title><desc><a href=/show/d.html>d</a></desc>"
     "<a xlink:href=/x title=st>svg link</a></svg>", "gbk"),
    ("svg_end_tags.html", "", "<svg></SVG>x<svg><g></G>y<svg><g><circle></g>z</svg><div><svg><g></div>w", "gbk"),
    ("svg_end_p.html", "", "<svg><foreignObject></p>x</foreignObject></svg><math><mi></br>y</mi></math>", "gbk"),
    ("svg_cdata.html", "", "<svg><![CDATA[<a href=cd>]]></svg><![CDATA[<a href=not>]]>", "gbk"),
    ("svg_table.html", "", "<table><svg><g/></svg><tr><td><svg><tr/></svg>x</table>", "gbk"),
    ("svg_script.html", "", "<svg><script>if (a<b) x();</script><style>p{}</style></svg>", "gbk"),
    ("math.html", "", "<math definitionurl=u><mi>x</mi><mo>=</mo><mn>1</mn><mi><svg><circle/></svg></mi>"
     "<mtext><b>b</b><mglyph/></mtext></math>", "gbk"),
    ("math_annotation.html", "", "<math><annotation-xml encoding=\"TEXT/html\"><div>h</div></annotation-xml>"
     "<annotation-xml><svg><circle/></svg><div>out</div></annotation-xml></math>", "gbk"),
    ("attributes_repeated.html", "", "<a href=1 href=2 HREF=3 title=a TITLE=b>x</a><a %s href=first %s href=dup "
     "title=t>y</a>" % (" ".join("a%d=%d" % (i, i) for i in range(40)), " ".join("a%d=d" % i for i in range(0, 40, 3))),
     "gbk"),
    ("attributes_html_body.html", "", "<html lang=zh><body class=a><html lang=en dir=ltr %s><body class=b id=i>"
     % " ".join("x%d" % i for i in range(30)), "gbk"),
    ("formatting_many_attributes.html", "", "<p>%s<p>x" % ("<b %s>b" % " ".join("a%d=1" % i for i in range(20)) * 5), "gbk"),
    ("list_scopes.html", "", "<ul><li>a<div><li>b</div></ul><dl><dt>a<dd>b<div><dt>c</div></dl><ul><li>a<span><li>b"
     "</ul><li><address><li>x</address><table><tr><td><li>x<li>y</table>", "gbk"),
    ("button_scope.html", "", "<p><button><p>x</button>y<p>z<object><p>o</object>", "gbk"),
    # the shapes of the costly pages, smaller: one tag of many attributes (some twice), deep nesting
    ("many_attributes.html", "", "<div %s>t</div><b %s>x</b>" % (
        " ".join("d%d=%d" % (i % 4500, i) for i in range(5000)), " ".join("b%d" % i for i in range(3000))), "gbk"),
    ("nested_divs.html", "", "<div><p>x<span>" * 300 + "<ul><li>a<li>b" * 100 + "</div>" * 50 + "<p>end", "gbk"),
]

# Tag soup made from a fixed seed: every start and end tag the sites' pages could hold, misnested.
SOUP_TAGS = ["a", "b", "i", "p", "div", "table", "tr", "td", "th", "tbody", "li", "ul", "span", "script", "style",
             "title", "br", "img", "form", "select", "option", "font", "nobr", "h1", "h2", "caption", "col",
             "colgroup", "textarea", "button", "em", "center", "dl", "dd", "head", "body", "html", "meta", "pre",
             "input", "object", "marquee", "noscript", "iframe", "plaintext", "xmp", "hr", "svg", "math", "g",
             "circle", "foreignobject", "mi", "annotation-xml", "ruby", "rt", "rp", "desc"]


def soup(rng, n):
    parts = []
    for k in range(rng.randint(1, 25)):
        r = rng.random()
        t = rng.choice(SOUP_TAGS)
        if r < 0.5:
            parts.append("<%s%s>" % (t, rng.choice(["", " href=x%d" % k, " title='t%d'" % k, " href=\"&amp;%d\"" % k, "/"])))
        elif r < 0.8:
            # (</p> inside SVG or MathML: html5lib keeps to the older rule)
            if t not in ("p", "br") or not any(p.startswith(("<svg", "<math")) for p in parts):
                parts.append("</%s>" % t)
        else:
            parts.append(rng.choice(["text", " ", "中文", "&amp;", "<!--c-->", "<", "&#65;", "\n", "\0", "<!--",
                                     "-->", "<script>", "</script>", "<![CDATA[c]]>"]))
    return ("soup_%03d.html" % n, "", "".join(parts), "gbk")


def escape(value):
    return value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


NAMESPACES = {"http://www.w3.org/2000/svg": "svg ", "http://www.w3.org/1998/Math/MathML": "math "}
ATTRIBUTE_PREFIXES = {"http://www.w3.org/1999/xlink": "xlink:", "http://www.w3.org/XML/1998/namespace": "xml:",
                      "http://www.w3.org/2000/xmlns/": "xmlns:"}


def split_name(tag):
    if tag.startswith("{"):
        ns, local = tag[1:].split("}", 1)
        return ns, local
    return None, tag


def attribute_name(key):
    ns, local = split_name(key)
    if ns is None:
        return local
    if ns == "http://www.w3.org/2000/xmlns/" and local == "xmlns":
        return "xmlns"
    return ATTRIBUTE_PREFIXES[ns] + local


def dump(element, depth, out):
    indent = "  " * depth
    ns, local = split_name(element.tag)
    out.append("%s<%s%s>" % (indent, NAMESPACES.get(ns, ""), local))
    for name, value in sorted((attribute_name(k), v) for k, v in element.attrib.items()):
        out.append('%s  %s="%s"' % (indent, escape(name), escape(value)))
    text = element.text or ""
    for child in element:
        if isinstance(child.tag, str):
            if text:
                out.append('%s  "%s"' % (indent, escape(text)))
            text = ""
            dump(child, depth + 1, out)
        text += child.tail or ""  # a comment's tail joins the text before it
    if text:
        out.append('%s  "%s"' % (indent, escape(text)))


BLOCKS = {"address", "article", "aside", "blockquote", "center", "dd", "div", "dl", "dt", "fieldset", "figure",
          "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "li", "main", "nav", "ol", "p",
          "pre", "section", "table", "tr", "ul", "caption", "listing"}
HIDDEN = {"script", "style", "head", "title", "noscript", "template", "iframe", "noembed", "noframes", "select",
          "textarea", "object", "applet"}


def inner_text(root):
    """What the stand-in shows of an element: hidden elements left out, blanks made one, block
    elements and <br> making line ends."""
    out = []
    state = {"space": False, "breaks": 0}

    def text(s):
        for c in s:
            if c in " \t\n\r\f":
                state["space"] = True
                continue
            if state["breaks"] > 0 and out:
                out.append("\r\n" * state["breaks"])
            elif state["space"] and out and not out[-1].endswith("\n"):
                out.append(" ")
            state["breaks"] = 0
            state["space"] = False
            out.append(c)

    def block_break():
        state["space"] = False
        state["breaks"] = max(state["breaks"], 1)

    def walk(element, top):
        name = split_name(element.tag)[1]
        if not top and name in HIDDEN:
            return
        if name == "br":
            if state["breaks"] > 0 and out:
                out.append("\r\n" * state["breaks"])
            state["breaks"] = 0
            state["space"] = False
            out.append("\r\n")
            return
        if not top and name in BLOCKS:
            block_break()
        text(element.text or "")
        for child in element:
            if isinstance(child.tag, str):
                walk(child, False)
            text(child.tail or "")
        if name in BLOCKS:
            block_break()
        elif name in ("td", "th"):
            state["space"] = True

    walk(root, True)
    result = "".join(out)
    while result.endswith("\r\n"):
        result = result[:-2]
    return result


def charset_of(content_type):
    low = content_type.lower()
    at = low.find("charset=")
    return low[at + 8:].split(";")[0].strip() if at >= 0 else None


def html5lib_lines(data, content_type):
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"), namespaceHTMLElements=False)
    doc = parser.parse(data, transport_encoding=charset_of(content_type), default_encoding="gbk",
                       useChardet=False)
    lines = []
    dump(doc, 0, lines)
    body = [e for e in doc if isinstance(e.tag, str) and e.tag in ("body", "frameset")]
    lines.append("innerText: " + escape(inner_text(body[0])))
    return lines


def main():
    sys.setrecursionlimit(10000)
    tool, work = sys.argv[1], sys.argv[2]
    pages_dir = os.path.join(work, "pages")
    shutil.rmtree(pages_dir, ignore_errors=True)
    subprocess.run([sys.executable, FAKE_SITES, "pages", pages_dir], check=True)
    cases = [(os.path.join(pages_dir, n), "") for n in sorted(os.listdir(pages_dir))]
    rng = random.Random(36)
    for name, content_type, text, encoding in DAMAGED + STANDARD + [soup(rng, n) for n in range(100)]:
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
