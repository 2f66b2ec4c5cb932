#!/usr/bin/python3
"""Builds the program's authored resources from their sources in this folder.

usage: make_art.py TOOLS_DIR OUT_DIR

  Vista.skn        the default skin: skin/vista_art.py draws the sheet from skin/vista.xml,
                   rsvg-convert renders it (vista_sheet.png) and skinpack packs it with the description
  busy.gif         32x16 busy animation (gifmake, giflib)
  searchbar.gif    100x9 busy bar of the search window (gifmake, giflib)
  player.swf       the player movie (swfmake, zlib)
  program.ico      the program's icon, 16/32/48
  flvfile.ico      the document icon of .flv files, 16/32/48
  channel_*.ico    the channel tree's images, 16x16
  menu_*.ico       the menu form's two item icons (home page, help), 16x16
  button_*.ico     the small dialogs' button pictures (ok, cancel, play, add, clear, back, folder), 16x16
  download_*.ico   the download manager's task states and toolbar, 16x16 and 24x24
  download_banner.bmp  the download manager's banner, 587x59
  search_row.ico   the small icon of every row of the search window's result list, 16x16
  update_banner.bmp the update window's banner, 161x247, 24-bit
"""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
tools, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
work = os.path.join(out, "work")
os.makedirs(work, exist_ok=True)


def run(*args):
    subprocess.run(args, check=True)


def png(svg, size, name):
    path = os.path.join(work, name)
    run("rsvg-convert", "-w", str(size), "-h", str(size), "-o", path, svg)
    return path


def ico(name, sources, binary_alpha=False):
    """sources: (svg, size) pairs, smallest first. binary_alpha: every pixel opaque or clear, for
    painters that put the icon on a mask colour and then leave that colour out (a half-clear edge
    pixel would keep a tint of it)."""
    pngs = [png(os.path.join(here, "icons", svg), size, "%s_%d.png" % (name, size)) for svg, size in sources]
    if binary_alpha:
        for p in pngs:
            run("convert", p, "-channel", "A", "-threshold", "50%", "+channel", p)
    # 32-bit entries with alpha, stored as bitmaps (not PNG) for every loader
    run("convert", *pngs, os.path.join(out, name + ".ico"))


# the default skin
svg = os.path.join(work, "vista_sheet.svg")
sheet = os.path.join(out, "vista_sheet.png")
run("python3", os.path.join(here, "skin", "vista_art.py"), os.path.join(here, "skin", "vista.xml"), svg)
run("rsvg-convert", "-b", "#000000", "-o", sheet, svg)
run(os.path.join(tools, "skinpack"), sheet, os.path.join(here, "skin", "vista.xml"), os.path.join(out, "Vista.skn"))

run(os.path.join(tools, "gifmake"), "busy", os.path.join(out, "busy.gif"))
run(os.path.join(tools, "gifmake"), "searchbar", os.path.join(out, "searchbar.gif"))
run(os.path.join(tools, "swfmake"), os.path.join(out, "player.swf"))

ico("program", [("program.svg", 16), ("program.svg", 32), ("program.svg", 48)])
ico("flvfile", [("flvfile_small.svg", 16), ("flvfile.svg", 32), ("flvfile.svg", 48)])
for c in ("music", "video", "game", "card", "study", "other", "search", "item"):
    ico("channel_" + c, [("channel_%s.svg" % c, 16)])
for m in ("homepage", "help"):
    ico("menu_" + m, [("menu_%s.svg" % m, 16)], binary_alpha=True)
for b in ("ok", "cancel", "play", "add", "clear", "back", "folder"):
    ico("button_" + b, [("button_%s.svg" % b, 16)])

for d in ("downloading", "play", "paused", "failed", "waiting", "stopped", "exit"):
    ico("download_" + d, [("download_%s.svg" % d, 16), ("download_%s.svg" % d, 24)])
banner = os.path.join(work, "download_banner.png")
run("rsvg-convert", "-o", banner, os.path.join(here, "icons", "download_banner.svg"))
run("convert", banner, "-background", "#245ea8", "-flatten", "BMP3:" + os.path.join(out, "download_banner.bmp"))
ico("search_row", [("search_row.svg", 16)])

# the update window's banner: a 24-bit bitmap resource
update_banner = os.path.join(work, "update_banner.png")
run("rsvg-convert", "-w", "161", "-h", "247", "-o", update_banner, os.path.join(here, "icons", "update_banner.svg"))
run("convert", update_banner, "-background", "white", "-alpha", "remove", "-type", "TrueColor", "BMP3:" + os.path.join(out, "update_banner.bmp"))
