#!/usr/bin/python3
"""Draws the sprite sheet of the default skin "Vista" as SVG.

usage: vista_art.py vista.xml OUT.svg

Every rectangle comes from the skin description (vista.xml), so the description stays the one
source of places; this script only says what is drawn inside each rectangle. The window picture
(`source`) has crisp outer edges on the key colour, so the window's shape has no fringe; button
strips are drawn on the colour of the box they sit on; slider thumbs sit on magenta (left out when
drawn) inside a one-pixel halo of the band colour, so their smooth edges never touch magenta.
"""
import sys
import xml.etree.ElementTree as ET

SHEET_WIDTH = 640
PAYLOAD_ROWS = 24  # free rows at the bottom that carry the description

FONT = "WenQuanYi Micro Hei"
FRAME = "#1d2026"      # window frame, caption and control band
WELL = "#121418"       # line around the pane area
EDGE = "#3a404b"       # outer border
HILITE = "#2a2f38"     # top highlight
TITLE = "#23262d"      # list-pane title strips (other.pltitlebg)
HOVER = "#2c313a"
PRESS = "#262a31"
GLYPH = "#c5ccd6"
GLYPH_DIM = "#9aa3ae"
WHITE = "#ffffff"
ACCENT = "#3d9cf0"
ACCENT_HI = "#5aaef5"
ACCENT_LO = "#2b7fd0"
TRACK = "#3a404b"
BUFFER = "#5a6270"
KEY = "#ff00ff"


def fields(text):
    out = []
    for part in text.replace("\t", ",").replace("\n", ",").replace("\r", ",").split(","):
        if part.strip():
            out.append(int(part))
    return out


def colour(text):
    r, g, b = fields(text)[:3]
    return "#%02x%02x%02x" % (r, g, b)


class Svg:
    def __init__(self):
        self.parts = []

    def add(self, s):
        self.parts.append(s)

    def rect(self, x, y, w, h, fill, rx=0, crisp=False, extra=""):
        style = ' shape-rendering="crispEdges"' if crisp else ""
        self.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"%s %s/>'
                 % (x, y, w, h, rx, fill, style, extra))

    def circle(self, cx, cy, r, fill, extra=""):
        self.add('<circle cx="%g" cy="%g" r="%g" fill="%s" %s/>' % (cx, cy, r, fill, extra))

    def path(self, d, fill="none", stroke=None, width=1.5, extra=""):
        s = ' stroke="%s" stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"' % (stroke, width) \
            if stroke else ""
        self.add('<path d="%s" fill="%s"%s %s/>' % (d, fill, s, extra))

    def text(self, x, cy, s, fill, size=12, anchor="middle", weight="normal"):
        # baseline from the centre line: WenQuanYi Micro Hei's ideographs sit about 0.36 em below it
        self.add('<text x="%g" y="%g" font-family="%s" font-size="%g" font-weight="%s" fill="%s" '
                 'text-anchor="%s">%s</text>' % (x, cy + size * 0.36, FONT, size, weight, fill, anchor, s))

    def clip(self, x, y, w, h, body):
        cid = "c%d" % len(self.parts)
        self.add('<clipPath id="%s"><rect x="%g" y="%g" width="%g" height="%g"/></clipPath>' % (cid, x, y, w, h))
        self.add('<g clip-path="url(#%s)">' % cid)
        body()
        self.add("</g>")


# ---------------------------------------------------------------- glyphs, drawn about a centre

def glyph_min(s, cx, cy, c):
    s.path("M%g %gH%g" % (cx - 5, cy + 0.5, cx + 5), stroke=c, width=1.4)


def glyph_max(s, cx, cy, c):
    s.add('<rect x="%g" y="%g" width="10" height="9" rx="1.5" fill="none" stroke="%s" stroke-width="1.4"/>'
          % (cx - 5, cy - 4.5, c))


def glyph_close(s, cx, cy, c, r=4.5, w=1.5):
    s.path("M%g %gL%g %gM%g %gL%g %g" % (cx - r, cy - r, cx + r, cy + r, cx + r, cy - r, cx - r, cy + r),
           stroke=c, width=w)


def glyph_play(s, cx, cy, c, k=1.0):
    s.path("M%g %gL%g %gL%g %gZ" % (cx - 4.5 * k + 1.5 * k, cy - 7 * k, cx + 7 * k, cy, cx - 4.5 * k + 1.5 * k,
                                     cy + 7 * k), fill=c, stroke=c, width=2 * k)


def glyph_pause(s, cx, cy, c, k=1.0):
    s.rect(cx - 6 * k, cy - 7 * k, 4.2 * k, 14 * k, c, rx=1.2 * k)
    s.rect(cx + 1.8 * k, cy - 7 * k, 4.2 * k, 14 * k, c, rx=1.2 * k)


def glyph_stop(s, cx, cy, c):
    s.rect(cx - 5.5, cy - 5.5, 11, 11, c, rx=2)


def glyph_prev(s, cx, cy, c):
    s.rect(cx - 7, cy - 6, 2.4, 12, c, rx=1)
    s.path("M%g %gL%g %gL%g %gZ" % (cx + 6, cy - 6, cx - 3.5, cy, cx + 6, cy + 6), fill=c, stroke=c, width=1.5)


def glyph_next(s, cx, cy, c):
    s.rect(cx + 4.6, cy - 6, 2.4, 12, c, rx=1)
    s.path("M%g %gL%g %gL%g %gZ" % (cx - 6, cy - 6, cx + 3.5, cy, cx - 6, cy + 6), fill=c, stroke=c, width=1.5)


def glyph_open(s, cx, cy, c):
    # a tray with an arrow out of it (eject)
    s.path("M%g %gL%g %gL%g %gZ" % (cx - 7, cy + 1, cx, cy - 7, cx + 7, cy + 1), fill=c, stroke=c, width=1.5)
    s.rect(cx - 7, cy + 3.5, 14, 2.6, c, rx=1)


def glyph_search(s, cx, cy, c, r=4.2, w=1.6):
    s.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="%g"/>' % (cx - 1.2, cy - 1.2, r, c, w))
    s.path("M%g %gL%g %g" % (cx - 1.2 + r * 0.72, cy - 1.2 + r * 0.72, cx + r + 0.6, cy + r + 0.6), stroke=c, width=w + 0.3)


def glyph_plus(s, cx, cy, c):
    s.path("M%g %gH%gM%g %gV%g" % (cx - 5, cy, cx + 5, cx, cy - 5, cy + 5), stroke=c, width=1.6)


def glyph_minus(s, cx, cy, c):
    s.path("M%g %gH%g" % (cx - 5, cy, cx + 5), stroke=c, width=1.6)


def glyph_speaker(s, cx, cy, c):
    s.path("M%g %gH%gL%g %gV%gL%g %gH%gZ" % (cx - 7, cy - 2.5, cx - 4, cx + 0.5, cy - 6.5, cy + 6.5, cx - 4,
                                             cy + 2.5, cx - 7), fill=c, stroke=c, width=1)
    s.path("M%g %gQ%g %g %g %g" % (cx + 3, cy - 3.5, cx + 5.5, cy, cx + 3, cy + 3.5), stroke=c, width=1.3)
    s.path("M%g %gQ%g %g %g %g" % (cx + 5.5, cy - 6, cx + 9.5, cy, cx + 5.5, cy + 6), stroke=c, width=1.3)


# ---------------------------------------------------------------- strips

def four_frames(s, pos, draw):
    x, y, w, h = pos[:4]
    fw = w // 4
    for state in range(4):
        fx = x + state * fw
        s.clip(fx, y, fw, h, lambda fx=fx, state=state: draw(fx, y, fw, h, state))


def backdrop(s, x, y, w, h, state, bg, rx=4, inset=1):
    """A frame's ground: the box's colour, with a rounded highlight when hovered or pressed."""
    s.rect(x, y, w, h, bg, crisp=True)
    if state in (1, 2):
        s.rect(x + inset, y + inset, w - 2 * inset, h - 2 * inset, HOVER if state == 1 else PRESS, rx=rx)


def flat_button(bg, glyph, rx=4, on_colour=ACCENT, inset=1):
    """Glyph button: normal, hovered (rounded highlight), pressed, on (accent glyph)."""
    def draw(s, x, y, w, h, state):
        backdrop(s, x, y, w, h, state, bg, rx, inset)
        c = [GLYPH, WHITE, GLYPH_DIM, on_colour][state]
        glyph(s, x + w / 2, y + h / 2 + (0.5 if state == 2 else 0), c)
    return draw


def close_button(s, x, y, w, h, state):
    s.rect(x, y, w, h, FRAME, crisp=True)
    if state in (1, 2):
        s.rect(x + 1, y + 1, w - 2, h - 2, "#e0443e" if state == 1 else "#b8322d", rx=4)
    glyph_close(s, x + w / 2, y + h / 2, WHITE if state in (1, 2) else GLYPH, r=4.2, w=1.4)


def round_button(glyph, big=False):
    """Transport button: a circle that lights up; play/pause are filled accent circles."""
    def draw(s, x, y, w, h, state):
        s.rect(x, y, w, h, FRAME, crisp=True)
        cx, cy, r = x + w / 2, y + h / 2, min(w, h) / 2 - 1.5
        if big:
            fill = [ACCENT, ACCENT_HI, ACCENT_LO, ACCENT][state]
            if state == 3:
                s.circle(cx, cy, r + 0.8, "none", 'stroke="%s" stroke-width="1.6" stroke-opacity="0.55"' % ACCENT_HI)
                s.circle(cx, cy, r - 2, fill)
            else:
                s.circle(cx, cy, r, fill)
            glyph(s, cx, cy + (0.5 if state == 2 else 0), WHITE, 1.0 if state != 3 else 0.9)
        else:
            if state == 1:
                s.circle(cx, cy, r, HOVER)
            elif state == 2:
                s.circle(cx, cy, r, PRESS)
            glyph(s, cx, cy + (0.5 if state == 2 else 0), [GLYPH, WHITE, GLYPH_DIM, ACCENT][state])
    return draw


def text_button(label, bg, arrow=False, size=12):
    def draw(s, x, y, w, h, state):
        backdrop(s, x, y, w, h, state, bg)
        c = [GLYPH, WHITE, GLYPH_DIM, WHITE][state]
        cx = x + w / 2 - (4 if arrow else 0)
        s.text(cx, y + h / 2 + (0.5 if state == 2 else 0), label, c, size)
        if arrow:
            ax, ay = x + w - 8, y + h / 2 + 0.5
            s.path("M%g %gL%g %gL%g %gZ" % (ax - 3, ay - 1.5, ax + 3, ay - 1.5, ax, ay + 1.8), fill=c)
        if state == 3:
            s.rect(x + 8, y + h - 3, w - 16, 2, ACCENT, rx=1)
    return draw


def tab_button(label):
    def draw(s, x, y, w, h, state):
        backdrop(s, x, y, w, h, state, TITLE)
        c = [GLYPH_DIM, WHITE, GLYPH_DIM, WHITE][state]
        s.text(x + w / 2, y + h / 2 - 0.5, label, c, 12.5, weight="bold" if state == 3 else "normal")
        if state == 3:
            s.rect(x + 10, y + h - 3, w - 20, 2.5, ACCENT, rx=1.25, crisp=True)
    return draw


# ---------------------------------------------------------------- sliders and scroll bar

def slider_strip(s, pos, buffer_x=None):
    x, y, w, h = pos[:4]
    lcap, rcap, filled, unfilled, thumb = pos[9:14]
    s.rect(x, y, w, h, FRAME, crisp=True)
    ty, th = y + h / 2 - 2, 4
    # caps: the left end belongs to the filled part, the right end to the unfilled one
    s.clip(x, y, lcap, h, lambda: s.rect(x + 1, ty, lcap + 4, th, ACCENT, rx=2))
    rx = x + lcap
    s.clip(rx, y, rcap, h, lambda: s.rect(rx - 4, ty, rcap + 3, th, TRACK, rx=2))
    fx = rx + rcap
    s.rect(fx, ty, filled, th, ACCENT, crisp=True)
    ux = fx + filled
    s.rect(ux, ty, unfilled, th, TRACK, crisp=True)
    tx = ux + unfilled
    for state in range(4):
        cx, cy = tx + state * thumb + thumb / 2, y + h / 2
        r = thumb / 2 - 1.5
        s.rect(tx + state * thumb, y, thumb, h, KEY, crisp=True)
        # a halo of the band colour keeps the smooth edge off the key colour
        s.add('<circle cx="%g" cy="%g" r="%g" fill="%s" shape-rendering="crispEdges"/>' % (cx, cy, r + 1.5, FRAME))
        if state == 0:
            s.circle(cx, cy, r, "#e6e9ee")
        elif state == 1:
            s.circle(cx, cy, r, WHITE)
            s.circle(cx, cy, r - 2.2, ACCENT)
        elif state == 2:
            s.circle(cx, cy, r, ACCENT)
            s.circle(cx, cy, r - 2.6, WHITE)
        else:
            s.circle(cx, cy, r, "#6b717b")
    if buffer_x is not None:
        s.rect(x + buffer_x, ty, 1, th, BUFFER, crisp=True)


def scrollbar(s, pos):
    x, y, w, h, W, H, U = pos[:7]
    bg = "#1a1c21"
    s.rect(x, y, w, h, bg, crisp=True)
    for col, pressed in ((0, False), (1, True)):
        cx = x + col * W + W / 2
        for row, up in ((0, True), (1, False)):
            top = y + row * U
            if pressed:
                s.rect(x + col * W + 1, top + 1, W - 2, U - 2, HOVER, rx=2)
            cy = top + U / 2
            d = -1 if up else 1
            s.path("M%g %gL%g %gL%g %g" % (cx - 3, cy - d * 1.5, cx, cy + d * 1.5, cx + 3, cy - d * 1.5),
                   stroke=WHITE if pressed else "#8b93a0", width=1.4)
    # track, thumb, pressed thumb: stretched lengthwise by the playlist, so flat along their length
    s.rect(x + 2 * W, y, W, H, bg, crisp=True)
    s.rect(x + 3 * W + 3, y, W - 6, H, "#3a404b", crisp=True)
    s.rect(x + 4 * W + 3, y, W - 6, H, ACCENT, crisp=True)


# ---------------------------------------------------------------- the window picture

def window(s, d, source, resize):
    x, y, w, h = source
    key = colour(d.get("transparent_color"))
    s.rect(x, y, w, h, key, crisp=True)
    # outline with small crisp corners: the shape must have no blended edge pixels
    s.rect(x, y, w, h, EDGE, rx=6, crisp=True)
    s.rect(x + 1, y + 1, w - 2, h - 2, FRAME, rx=5, crisp=True)
    s.rect(x + 6, y + 1, w - 12, 1, HILITE, crisp=True)
    # line around the pane area (center: left, top, right, bottom margins)
    cl, ct, cr, cb = fields(d.find("center").get("pos"))
    s.rect(x + cl - 1, y + ct - 1, w - cl - cr + 2, h - ct - cb + 2, WELL, crisp=True)
    s.rect(x + cl, y + ct, w - cl - cr, h - ct - cb, "#000000", crisp=True)
    # logo: an accent tile with a play sign, in the fixed top-left corner
    s.rect(x + 11, y + 9, 17, 17, ACCENT, rx=4)
    s.path("M%g %gL%g %gL%g %gZ" % (x + 17, y + 13.5, x + 23.5, y + 17.5, x + 17, y + 21.5), fill=WHITE,
           stroke=WHITE, width=1.2)
    # speaker before the volume slider, in the fixed bottom-right corner
    vol = fields(d.find("volume").get("pos"))
    vx = x + w - vol[4] - 16
    vy = y + h - vol[5] + vol[6] / 2
    glyph_speaker(s, vx, vy, GLYPH_DIM)


def main():
    tree = ET.parse(sys.argv[1])
    d = tree.getroot().find("player_window")
    el = lambda name: fields(d.find(name).get("pos"))
    rects = [fields(d.get("source"))]
    for child in d:
        if child.get("pos") and child.tag not in ("center", "toolsbox"):
            rects.append(fields(child.get("pos"))[:4])
    rects.append(fields(d.find("other").get("split")))
    height = max(r[1] + r[3] for r in rects) + 2 + PAYLOAD_ROWS

    s = Svg()
    s.rect(0, 0, SHEET_WIDTH, height, "#000000", crisp=True)
    window(s, d, fields(d.get("source")), fields(d.get("resize_rect")))

    caption = {"mini": glyph_min, "max": glyph_max}
    for name, g in caption.items():
        four_frames(s, el(name), lambda x, y, w, h, st, g=g: flat_button(FRAME, g)(s, x, y, w, h, st))
    four_frames(s, el("close"), lambda x, y, w, h, st: close_button(s, x, y, w, h, st))
    for name, label in (("mfile", "文件"), ("mcontrol", "控制"), ("mview", "查看"), ("mhelp", "帮助"),
                        ("mtools", "工具")):
        four_frames(s, el(name), lambda x, y, w, h, st, label=label: text_button(label, FRAME, size=12.5)(s, x, y, w, h, st))
    four_frames(s, el("search"), lambda x, y, w, h, st: flat_button(FRAME, glyph_search)(s, x, y, w, h, st))
    for name, g, big in (("prev", glyph_prev, False), ("play", glyph_play, True), ("pause", glyph_pause, True),
                         ("stop", glyph_stop, False), ("next", glyph_next, False), ("open", glyph_open, False)):
        four_frames(s, el(name), lambda x, y, w, h, st, g=g, big=big: round_button(g, big)(s, x, y, w, h, st))
    four_frames(s, el("closepl"), lambda x, y, w, h, st: flat_button(
        TITLE, lambda s2, cx, cy, c: glyph_close(s2, cx, cy, c, r=3.5, w=1.3), rx=3, inset=0)(s, x, y, w, h, st))
    four_frames(s, el("blocal"), lambda x, y, w, h, st: tab_button("播放列表")(s, x, y, w, h, st))
    four_frames(s, el("bnet"), lambda x, y, w, h, st: tab_button("网络频道")(s, x, y, w, h, st))
    four_frames(s, el("plbtn"), lambda x, y, w, h, st: text_button("列表", TITLE, arrow=True)(s, x, y, w, h, st))
    four_frames(s, el("pladd"), lambda x, y, w, h, st: flat_button(TITLE, glyph_plus, rx=3)(s, x, y, w, h, st))
    four_frames(s, el("plremove"), lambda x, y, w, h, st: flat_button(TITLE, glyph_minus, rx=3)(s, x, y, w, h, st))
    four_frames(s, el("bsearch"), lambda x, y, w, h, st: flat_button(
        TITLE, lambda s2, cx, cy, c: glyph_search(s2, cx, cy, c, r=3.6, w=1.4), rx=3, inset=0)(s, x, y, w, h, st))

    sx, sy, sw, sh = fields(d.find("other").get("split"))
    s.rect(sx, sy, 1, sh, "#101216", crisp=True)
    s.rect(sx + 1, sy, sw - 1, sh, TITLE, crisp=True)
    scrollbar(s, el("scrollbar"))
    slider_strip(s, el("volume"))
    prog = el("progress")
    slider_strip(s, prog, buffer_x=prog[14])

    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           % (SHEET_WIDTH, height, SHEET_WIDTH, height)]
    out += s.parts
    out.append("</svg>")
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


main()
