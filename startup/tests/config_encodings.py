#!/usr/bin/python3
"""Config.xml in the encodings users' editors save, made and read by Python's codecs and expat.

usage: config_encodings.py make DIR
       config_encodings.py read FILE...

make writes, for each case below, DIR/<case>.xml as a user's editor saves it, DIR/<case>.expected.xml
as it must be after the player set `lastfolder` to the written value and added `search` after the
last attribute (nothing else changed), and DIR/cases.tsv with one line per case:
    case  declared encoding  held  written  added  refused
(`refused` is a value the encoding cannot carry: its write must leave the file as it was).
Some cases carry a document type line after the declaration (<encoding case>.<document type>);
those whose document type declares an entity, which the store refuses, are listed in
DIR/refused.tsv instead: they read as no settings and are never written.
read parses each file in the encoding its byte-order mark or declaration names (expat, or for the
multi-byte encodings expat does not know, Python's strict codec first) and prints one line per
attribute of the root's children, "FILE<TAB>element<TAB>attribute<TAB>value", or
"FILE<TAB>ERROR<TAB>reason" for a file that does not parse.
"""
import codecs
import os
import re
import sys
import xml.etree.ElementTree as ET

# case: (Python codec, byte-order mark, line break, declared name, comment, held, written, added, refused)
CASES = [
    ("utf16le-bom-crlf", "utf-16-le", codecs.BOM_UTF16_LE, "\r\n", "UTF-16", "设置 ✓ 𝄞",
     "D:\\视频\\", "E:\\电影\\𝄞", "酷6 & <土豆>", "\x01"),
    ("utf16be-bom", "utf-16-be", codecs.BOM_UTF16_BE, "\n", "UTF-16", "设置",
     "中文", "视频", "1", "\x01"),
    ("gb2312", "gb2312", b"", "\r\n", "GB2312", "播放器设置",
     "D:\\视频\\", "D:\\我的视频\\新建文件夹\\", "土豆网 é", "視頻"),
    ("gbk", "gbk", b"", "\n", "gbk", "設置",
     "D:\\視頻\\", "繁體字", "2", "😀"),
    ("gb18030", "gb18030", b"", "\n", "GB18030", "设置 𠀀",
     "D:\\视频\\", "😀𠀀", "3", "\x01"),
    ("iso-8859-1", "latin-1", b"", "\n", "ISO-8859-1", "réglages",
     "café", "naïve", "Ærø", "视频"),
    ("windows-1251", "cp1251", b"", "\r\n", "windows-1251", "настройки",
     "Привет", "Мир", "4", "é"),
    ("utf8-bom", "utf-8", codecs.BOM_UTF8, "\n", "UTF-8", "设置",
     "中文", "视频", "5", "\x01"),
    ("utf8", "utf-8", b"", "\r\n", "UTF-8", "设置",
     "D:\\视频\\", "E:\\电影\\", "6", "\x01"),
]

# Document types a tool may write: (name, line, read by the store). The ids name files that are
# never fetched (the address is a closed port of this machine); a ">" or "[" inside quotes ends
# nothing. One with declarations of its own is refused, although a parser (this one) reads it.
DOCTYPES = [
    ("doctype", "<!DOCTYPE config>", True),
    ("doctype-system", '<!DOCTYPE config SYSTEM "config.dtd">', True),
    ("doctype-public", "<!DOCTYPE config PUBLIC '-//ZavFlv//DTD Config//EN' 'http://127.0.0.1:9/a>b[1].dtd'>", True),
    ("doctype-subset", '<!DOCTYPE config [<!ENTITY folder "D:\\下载\\">]>', False),
    ("doctype-system-subset", '<!DOCTYPE config SYSTEM "config.dtd" [ ]>', False),
]
DOCTYPE_ENCODINGS = ["utf8", "utf8-bom", "utf16le-bom-crlf", "utf16be-bom", "gb2312"]


def escaped(value):
    return value.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def document(case, lastfolder, extra, doctype=None):
    name, codec, bom, nl, declared, comment = case[:6]
    text = nl.join([
        '<?xml version="1.0" encoding="%s"?>' % declared,
        *([doctype] if doctype else []),
        "<config>",
        "  <!-- %s -->" % comment,
        '  <player lastfolder="%s" max="false"%s/>' % (escaped(lastfolder), extra),
        '  <skin name="Vista"/>',
        "</config>",
        "",
    ])
    return bom + text.encode(codec)


def make(folder):
    os.makedirs(folder, exist_ok=True)
    lines, refusals = [], []
    by_name = {case[0]: case for case in CASES}
    typed = [(by_name[e][0] + "." + t[0], by_name[e], *t[1:]) for t in DOCTYPES for e in DOCTYPE_ENCODINGS]
    for name, case, doctype, read in [(case[0], case, None, True) for case in CASES] + typed:
        declared, held, written, added, refused = case[4], *case[6:]
        with open(os.path.join(folder, name + ".xml"), "wb") as f:
            # a file the store refuses holds what a parser reads only through its declarations
            f.write(document(case, held, "" if read else ' downloads="&folder;"', doctype))
        if not read:
            refusals.append(name)
            continue
        with open(os.path.join(folder, name + ".expected.xml"), "wb") as f:
            f.write(document(case, written, ' search="%s"' % escaped(added), doctype))
        lines.append("\t".join([name, declared, held, written, added, refused]))
    with open(os.path.join(folder, "cases.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(folder, "refused.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(refusals) + "\n")


def parse(data):
    try:
        parser = ET.XMLParser()
        parser.feed(data)
        return parser.close()
    except ValueError as e:  # expat reads single-byte encodings and UTF-16 only
        if "multi-byte" not in str(e):
            raise
    declared = re.match(rb'<\?xml[^>]*encoding=["\']([A-Za-z0-9._-]+)["\']', data)
    text = data.decode(declared.group(1).decode("ascii"), "strict")
    parser = ET.XMLParser(encoding="utf-8")
    parser.feed(text.encode("utf-8"))
    return parser.close()


def read(files):
    out = []
    for path in files:
        name = os.path.basename(path)
        try:
            with open(path, "rb") as f:
                root = parse(f.read())
        except Exception as e:  # any failure is the answer
            out.append("%s\tERROR\t%s" % (name, str(e).replace("\n", " ")))
            continue
        for child in root:
            for attribute, value in sorted(child.attrib.items()):
                out.append("%s\t%s\t%s\t%s" % (name, child.tag, attribute, value))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        read(sys.argv[2:])
