#!/usr/bin/env python3
"""Draws the editor's four pictures from numbers alone.

KorvoLogo.png (175 x 51)  the maker's logo, drawn at half size in the editor's top-left corner
prod.png      (273 x 29)  the "Quilla mini" lettering at the top centre
kbd3.png      (675 x 174) the keys of the Quilla 3 mini: 3 octaves, C to C, 37 keys
kbd4.png      (675 x 174) the keys of the Quilla 4 mini: 4 octaves, C to C, 49 keys
NAME@2x.png               each of the four drawn again from the same shapes at twice the
                          size, for screens that draw the editor at 2x or more
icons/        the program's icon for the desktop menus: NxN.png at the usual sizes from
              16 to 512 and scalable.svg, drawn from one set of shapes (not embedded)

Everything is drawn with ImageMagick's vector primitives (MVG) and the DejaVu fonts
(Debian: imagemagick, fonts-dejavu-core). The PNGs carry an alpha channel and no
time stamps, so running the script again gives the same bytes.

    assets/render-artwork.py [--preview FOLDER] [OUTPUT-FOLDER]

OUTPUT-FOLDER defaults to the folder of this script. --preview also lays the pictures
out as the editor shows them and writes those views into FOLDER (never assets/).
"""

import os
import shutil
import subprocess
import sys

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONT_BOLD = f"{FONT_DIR}/DejaVuSans-Bold.ttf"
FONT_BOOK = f"{FONT_DIR}/DejaVuSans.ttf"
FONT_BOLD_CONDENSED = f"{FONT_DIR}/DejaVuSansCondensed-Bold.ttf"

# The maker's colours: a charcoal for lettering and a red for the mark.
INK = "#26262b"
BRAND_RED = "#c8232c"
BRAND_RED_DARK = "#9e1620"


def num(v):
    """Formats a coordinate the same way on every run."""
    return f"{v:.2f}".rstrip("0").rstrip(".")


class Mvg:
    """Collects MVG drawing commands; gradients go into one defs block at the top.

    The drawing calls take picture coordinates at 1x; with scale k the canvas is k times as
    large and every shape lands on the pixels its 1x pixels cover. Pixel centres lie on whole
    numbers, so a point p goes to k*p + (k-1)/2, and a rectangle's corners (inclusive pixel
    positions) to k*x0 and k*x1 + k-1. At scale 1 the commands are those of a plain drawing.
    """

    def __init__(self, width, height, scale=1):
        self.k = scale
        self.width = width * scale
        self.height = height * scale
        self.defs = []
        self.body = []
        self.gradient_count = 0

    def pt(self, v):
        """A point coordinate on the scaled canvas."""
        return v * self.k + (self.k - 1) / 2

    def corners(self, x0, y0, x1, y1):
        """A rectangle's inclusive corner pixels on the scaled canvas."""
        k = self.k
        return f"{num(x0 * k)},{num(y0 * k)} {num(x1 * k + k - 1)},{num(y1 * k + k - 1)}"

    def linear(self, x1, y1, x2, y2, stops):
        """Defines a linear gradient in picture coordinates; returns its fill value.

        The stops must be opaque: this ImageMagick blends translucent gradient stops
        wrongly, so soft shadows and highlights are stacks of flat translucent shapes.
        """
        self.gradient_count += 1
        name = f"g{self.gradient_count}"
        p = self.pt
        self.defs.append(f"push gradient '{name}' linear {num(p(x1))},{num(p(y1))} {num(p(x2))},{num(p(y2))}")
        for offset, colour in stops:
            self.defs.append(f"stop-color '{colour}' {num(offset)}")
        self.defs.append("pop gradient")
        return f"url(#{name})"

    def add(self, line):
        self.body.append(line)

    def shape(self, fill, primitive):
        self.add("push graphic-context")
        self.add(f"fill '{fill}'")
        self.add("stroke 'none'")
        self.add(primitive)
        self.add("pop graphic-context")

    def rect(self, fill, x0, y0, x1, y1):
        self.shape(fill, f"rectangle {self.corners(x0, y0, x1, y1)}")

    def round_rect(self, fill, x0, y0, x1, y1, r):
        r = r * self.k
        self.shape(fill, f"roundrectangle {self.corners(x0, y0, x1, y1)} {num(r)},{num(r)}")

    def polygon(self, fill, points):
        p = self.pt
        self.shape(fill, "polygon " + " ".join(f"{num(p(x))},{num(p(y))}" for x, y in points))

    def circle(self, fill, cx, cy, r):
        cx, cy, r = self.pt(cx), self.pt(cy), r * self.k
        self.shape(fill, f"circle {num(cx)},{num(cy)} {num(cx + r)},{num(cy)}")

    def text(self, fill, font, size, x, y, s, kerning=0):
        self.add("push graphic-context")
        self.add(f"fill '{fill}'")
        self.add("stroke 'none'")
        self.add(f"font '{font}'")
        self.add(f"font-size {num(size * self.k)}")
        if kerning:
            self.add(f"kerning {num(kerning * self.k)}")
        self.add(f"text {num(self.pt(x))},{num(self.pt(y))} '{s}'")
        self.add("pop graphic-context")

    def source(self):
        lines = [f"viewbox 0 0 {self.width} {self.height}"]
        if self.defs:
            lines += ["push defs", *self.defs, "pop defs"]
        return "\n".join(lines + self.body) + "\n"


def render(mvg, out_path):
    """Rasterises the drawing onto a transparent canvas and writes a time-stamp-free RGBA PNG."""
    cmd = [
        "convert",
        "-size",
        f"{mvg.width}x{mvg.height}",
        "xc:none",
        "-draw",
        mvg.source(),
        "-strip",
        "+set",
        "date:create",
        "+set",
        "date:modify",
        "-define",
        "png:exclude-chunks=date,time",
        f"PNG32:{out_path}",
    ]
    subprocess.run(cmd, check=True)


# ---------------------------------------------------------------------------------------------
# The keyboards

KBD_W, KBD_H = 675, 174
BODY_RADIUS = 5  # the same rounding as the violet tint of the selected keys area
SIDE = 4  # dark body edge left and right of the keys
BOTTOM = 4  # and below them
LIP = 11  # the body's top lip that the keys slide under
BLACK_LENGTH = 0.63  # of a white key's length
BLACK_WIDTH = 0.58  # of a white key's width
FRONT = 8  # height of a white key's front face seen from above

# Where the black keys sit inside an octave of seven white keys, as centres in white-key
# widths: C# and D# split C..E into fifths, F#, G# and A# split F..B into sevenths.
BLACK_CENTRES = [1.5 * 3 / 5, 3.5 * 3 / 5, 3 + 1.5 * 4 / 7, 3 + 3.5 * 4 / 7, 3 + 5.5 * 4 / 7]


def keyboard(octaves, scale=1):
    m = Mvg(KBD_W, KBD_H, scale)
    white_count = 7 * octaves + 1
    left, right = SIDE, KBD_W - SIDE
    top, bottom = LIP, KBD_H - BOTTOM
    ww = (right - left) / white_count

    # The body: a dark rounded slab with a lighter rim along the top lip.
    body = m.linear(0, 0, 0, KBD_H, [(0, "#45454c"), (0.06, "#2b2b30"), (1, "#17171a")])
    m.round_rect(body, 0, 0, KBD_W - 1, KBD_H - 1, BODY_RADIUS)
    m.rect("#ffffff1f", BODY_RADIUS, 1, KBD_W - 1 - BODY_RADIUS, 1)

    # White keys: bright top surface, shaded where it slides under the lip and a little towards
    # the front, then a greyer front face. The grey behind them shows as the parting lines.
    m.rect("#8e8e95", left, top, right - 1, bottom - 2)
    surface = m.linear(
        0,
        top,
        0,
        bottom - FRONT,
        [(0, "#8f8f94"), (0.045, "#dcdcdf"), (0.12, "#f7f7f8"), (0.6, "#ffffff"), (1, "#ededef")],
    )
    face = m.linear(0, bottom - FRONT, 0, bottom, [(0, "#dedee1"), (1, "#b4b4ba")])
    for i in range(white_count):
        x0 = round(left + i * ww)
        x1 = round(left + (i + 1) * ww) - 1
        m.round_rect(face, x0, top, x1 - 0.5, bottom - 1, 2.5)
        m.round_rect(surface, x0, top, x1 - 0.5, bottom - FRONT - 1, 1.5)
        m.rect("#ffffff", x0, bottom - FRONT - 0.5, x1 - 0.5, bottom - FRONT - 0.5)

    # Black keys: a soft shadow on the white keys, a dark body, a glossy top surface and a
    # lighter bevel at the front.
    black_bottom = top + BLACK_LENGTH * (bottom - top)
    bw = BLACK_WIDTH * ww
    bevel = max(5.0, bw * 0.4)
    top_face = m.linear(
        0,
        top,
        0,
        black_bottom - bevel,
        [(0, "#0c0c0e"), (0.5, "#1d1d21"), (1, "#34343a")],
    )
    front_face = m.linear(0, black_bottom - bevel, 0, black_bottom, [(0, "#5a5a63"), (1, "#222226")])
    for octave in range(octaves):
        for centre in BLACK_CENTRES:
            cx = left + (7 * octave + centre) * ww
            x0, x1 = cx - bw / 2, cx + bw / 2
            for spread, alpha in ((4, "0c"), (3, "14"), (2, "1c"), (1, "24")):
                m.round_rect(f"#000000{alpha}", x0 + 1, top, x1 + spread, black_bottom + spread, 3)
            m.round_rect("#08080a", x0, top - 3, x1, black_bottom, 2)
            m.round_rect(front_face, x0 + 0.8, black_bottom - bevel - 1, x1 - 0.8, black_bottom - 0.8, 1.5)
            m.round_rect(top_face, x0 + 1.6, top - 3, x1 - 1.6, black_bottom - bevel, 1)
            # the gloss: a soft light band down the left part of the top surface
            g0, g1 = x0 + 0.16 * bw, x0 + 0.56 * bw
            for inset, alpha in ((0, "07"), (0.06, "09"), (0.12, "0b"), (0.16, "0b")):
                m.rect(f"#ffffff{alpha}", g0 + inset * bw, top + 2, g1 - inset * bw, black_bottom - bevel - 3)
            m.rect("#ffffff33", x0 + 1.6, black_bottom - bevel - 0.5, x1 - 1.6, black_bottom - bevel)

    return m


# ---------------------------------------------------------------------------------------------
# The maker's logo: a red tile with a white "K" of three strokes, and the wordmark.

LOGO_W, LOGO_H = 175, 51


def logo(scale=1):
    m = Mvg(LOGO_W, LOGO_H, scale)
    tile = m.linear(0, 5, 0, 45, [(0, BRAND_RED), (1, BRAND_RED_DARK)])
    m.round_rect(tile, 2, 5, 42, 45, 8)
    # The "K": a stem and two arms meeting at its middle.
    m.rect("#ffffff", 12, 14, 17.5, 36)
    m.polygon("#ffffff", [(17.5, 22.5), (26, 14), (33.5, 14), (17.5, 30)])
    m.polygon("#ffffff", [(21.5, 25.5), (25.5, 21.5), (34, 36), (27, 36)])
    # The wordmark, letter-spaced, its capitals centred on the tile.
    m.text(INK, FONT_BOLD_CONDENSED, 34, 48, 38, "KORVO", kerning=1)
    return m


# ---------------------------------------------------------------------------------------------
# The product name: "Quilla" in bold charcoal, "mini" lighter in the maker's red.

PROD_W, PROD_H = 273, 29


def product_name(scale=1):
    m = Mvg(PROD_W, PROD_H, scale)
    m.text(INK, FONT_BOLD, 26, 64, 23, "Quilla")
    m.text(BRAND_RED, FONT_BOOK, 26, 155, 23, "mini")
    return m


# ---------------------------------------------------------------------------------------------
# The program's icon: a small controller seen from above on a dark rounded tile, the red
# joystick knob and two buttons above a row of keys. Drawn in a 512-unit square; the PNGs
# scale it, the SVG keeps it as shapes.

ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]


class Svg:
    """The same drawing calls as Mvg, written as an SVG document."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self.gradient_count = 0

    def linear(self, x1, y1, x2, y2, stops):
        self.gradient_count += 1
        name = f"g{self.gradient_count}"
        self.defs.append(
            f'<linearGradient id="{name}" gradientUnits="userSpaceOnUse" '
            f'x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}">'
        )
        for offset, colour in stops:
            self.defs.append(f'  <stop offset="{num(offset)}" stop-color="{colour}"/>')
        self.defs.append("</linearGradient>")
        return f"url(#{name})"

    @staticmethod
    def paint(fill):
        """SVG wants #rrggbb plus an opacity where MVG takes #rrggbbaa."""
        if fill.startswith("#") and len(fill) == 9:
            return f'fill="{fill[:7]}" fill-opacity="{num(int(fill[7:], 16) / 255)}"'
        return f'fill="{fill}"'

    def rect(self, fill, x0, y0, x1, y1):
        self.round_rect(fill, x0, y0, x1, y1, 0)

    def round_rect(self, fill, x0, y0, x1, y1, r):
        # MVG's corners are inclusive pixel positions; SVG's rectangle is an area.
        corner = f' rx="{num(r)}"' if r else ""
        self.body.append(
            f'<rect x="{num(x0)}" y="{num(y0)}" width="{num(x1 - x0 + 1)}" '
            f'height="{num(y1 - y0 + 1)}"{corner} {self.paint(fill)}/>'
        )

    def circle(self, fill, cx, cy, r):
        self.body.append(f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" {self.paint(fill)}/>')

    def source(self):
        lines = [
            '<?xml version="1.0" encoding="UTF-8"?>',
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
            f'viewBox="0 0 {self.width} {self.height}">',
        ]
        if self.defs:
            lines += ["<defs>", *self.defs, "</defs>"]
        return "\n".join(lines + self.body + ["</svg>"]) + "\n"


def icon(canvas, size):
    """Draws the icon onto canvas (an Mvg or Svg of size x size) from its 512-unit shapes."""
    k = size / 512

    def s(*values):
        return [v * k for v in values]

    # the tile: the keyboards' dark body
    tile = canvas.linear(*s(0, 40, 0, 472), [(0, "#45454c"), (0.08, "#2b2b30"), (1, "#17171a")])
    canvas.round_rect(tile, *s(24, 40, 488, 472), 72 * k)
    canvas.rect("#ffffff1f", *s(88, 44, 424, 46))
    # the joystick: a dark well with the maker's red knob
    canvas.circle("#111114", *s(136, 146, 62))
    knob = canvas.linear(*s(0, 100, 0, 192), [(0, BRAND_RED), (1, BRAND_RED_DARK)])
    canvas.circle(knob, *s(136, 146, 44))
    canvas.circle("#ffffff33", *s(124, 130, 14))
    # two buttons
    for x in (262, 368):
        canvas.round_rect("#111114", *s(x - 4, 112, x + 86, 182), 18 * k)
        canvas.round_rect("#6e6e76", *s(x, 116, x + 82, 174), 14 * k)
    # the keys: seven white keys, five black ones over them
    left, right, top, bottom = 56, 456, 232, 440
    ww = (right - left) / 7
    canvas.rect("#8e8e95", *s(left, top, right - 1, bottom - 1))
    for i in range(7):
        x0 = left + i * ww
        canvas.round_rect("#b4b4ba", *s(x0 + 3, top, x0 + ww - 4, bottom - 1), 8 * k)
        canvas.round_rect("#f7f7f8", *s(x0 + 3, top, x0 + ww - 4, bottom - 22), 6 * k)
    bw = BLACK_WIDTH * ww
    black_bottom = top + BLACK_LENGTH * (bottom - top)
    for centre in BLACK_CENTRES:
        cx = left + centre * ww
        canvas.round_rect("#08080a", *s(cx - bw / 2, top - 6, cx + bw / 2, black_bottom), 6 * k)
        canvas.round_rect("#34343a", *s(cx - bw / 2 + 6, top - 6, cx + bw / 2 - 6, black_bottom - 14), 4 * k)
    return canvas


def render_icons(folder):
    """Writes NxN.png for every size and scalable.svg into folder."""
    os.makedirs(folder, exist_ok=True)
    for size in ICON_SIZES:
        render(icon(Mvg(size, size), size), os.path.join(folder, f"{size}x{size}.png"))
    with open(os.path.join(folder, "scalable.svg"), "w", encoding="utf-8") as svg:
        svg.write(icon(Svg(512, 512), 512).source())


def check_tools():
    try:
        version = subprocess.run(["convert", "-version"], capture_output=True, text=True).stdout
    except OSError:
        version = ""
    if "ImageMagick" not in version:
        sys.exit("render-artwork: ImageMagick's convert is missing (apt-get install imagemagick)")
    for font in (FONT_BOLD, FONT_BOOK, FONT_BOLD_CONDENSED):
        if not os.path.exists(font):
            sys.exit(f"render-artwork: font {font} is missing (apt-get install fonts-dejavu-core)")


def preview(folder, out):
    """Lays the pictures out as the editor shows them, on its backdrop, for a look by eye.

    Writes editor-kbd3.png, editor-kbd4.png and editor-kbd3-selected.png into out, which
    must not be the assets folder (every PNG there is embedded into the program).
    """
    for model in (3, 4):
        # fmt: off
        subprocess.run([
            "convert", "-size", "979x434", "xc:#eeeeee",
            "-fill", "#c8c8c8", "-stroke", "#bbbbbb", "-strokewidth", "2",
            "-draw", "roundrectangle 26,50 952,335 15,15",
            "-fill", "none", "-stroke", "#999999", "-draw", "ellipse 138,148 37,37 0,360",
            "(", os.path.join(folder, "KorvoLogo.png"), "-resize", "87x25!", ")",
            "-geometry", "+34+10", "-composite",
            os.path.join(folder, "prod.png"), "-geometry", "+329+8", "-composite",
            os.path.join(folder, f"kbd{model}.png"), "-geometry", "+247+111", "-composite",
            os.path.join(out, f"editor-kbd{model}.png"),
        ], check=True)
        # fmt: on
    subprocess.run(
        [
            "convert",
            os.path.join(out, "editor-kbd3.png"),
            "-fill",
            "#6655a870",
            "-draw",
            "roundrectangle 247,111 921,284 5,5",
            os.path.join(out, "editor-kbd3-selected.png"),
        ],
        check=True,
    )


def main():
    args = sys.argv[1:]
    preview_dir = None
    if len(args) >= 2 and args[0] == "--preview":
        preview_dir = args[1]
        args = args[2:]
    assets = os.path.dirname(os.path.abspath(__file__))
    out = args[0] if args else assets
    if preview_dir and os.path.abspath(preview_dir) == assets:
        sys.exit("render-artwork: previews go elsewhere; every PNG in assets/ is embedded")
    check_tools()
    os.makedirs(out, exist_ok=True)
    for scale, suffix in ((1, ""), (2, "@2x")):
        render(logo(scale), os.path.join(out, f"KorvoLogo{suffix}.png"))
        render(product_name(scale), os.path.join(out, f"prod{suffix}.png"))
        render(keyboard(3, scale), os.path.join(out, f"kbd3{suffix}.png"))
        render(keyboard(4, scale), os.path.join(out, f"kbd4{suffix}.png"))
    render_icons(os.path.join(out, "icons"))
    if preview_dir:
        os.makedirs(preview_dir, exist_ok=True)
        preview(out, preview_dir)


if __name__ == "__main__":
    main()
