#!/usr/bin/env python3
"""Checks a window of the menu on a screenshot at a display's scale: each
button where its scaled edges put it, its glyph exactly the rendering for
that scale, its caption wholly inside it. Prints one line a check, "ok NAME"
or "FAIL NAME: why", for the end-to-end tests' tally.

Usage: scaled_window.py SCREENSHOT.ppm LEFT TOP DPI RENDERED-FOLDER FACE BUTTON...
  LEFT TOP   the window's client origin on the screenshot; "~LEFT ~TOP": near
             there, within 2 pixels each way, where the first button's frame
             is (a compositor may show a window a pixel off the place that
             X gives it); the place found is reported
  FACE       the button face colour, RRGGBB, or "auto": the colour inside the
             first button, clear of everything on it
  BUTTON     NAME|LEFT|TOP|WIDTH|HEIGHT|GLYPH|CAPTION-COLOUR|INK-WIDTH
             the button's rectangle as designed (96 dpi), its glyph's file
             name (glyph_GLYPH.bmp), its caption's colour RRGGBB, and how wide
             the caption's ink is at this scale (0: not checked)

   or: scaled_window.py --ink SCREENSHOT.ppm COLOUR|X|Y|WIDTH|HEIGHT...
prints for each rectangle (screen pixels) the box of the ink in it, "LEFT TOP
WIDTH HEIGHT" on the screen, or "none": the pixels that stand out from the
rectangle's most common colour by at least a third of the way to COLOUR,
the text's colour (RRGGBB), so that an antialiased edge counts where it is
mostly ink, as a person sees it.
"""
import struct
import sys

GLYPH_PERCENTS = [100, 125, 150, 175, 200, 250, 300]


def read_ppm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum, each after white space
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while at < len(data) and not data[at:at + 1].isspace():
            at += 1
        if at == start:
            raise ValueError(f"{path}: not a whole PPM header")
        fields.append(data[start:at])
    assert fields[0] == b"P6", "not a binary PPM"
    pixels = data[at + 1:]
    maximum = int(fields[3])
    if maximum == 65535:  # two bytes a sample: xwdtopnm's 257 * v, so v is the first
        pixels = pixels[0::2]
    elif maximum != 255:
        raise ValueError(f"a PPM of {maximum} levels")
    return int(fields[1]), int(fields[2]), pixels


def read_bmp(path):
    """A 24-bit bottom-up BMP as rows of (r, g, b), top row first."""
    d = open(path, "rb").read()
    offset = struct.unpack_from("<I", d, 10)[0]
    width, height = struct.unpack_from("<ii", d, 18)
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height):
        row = d[offset + (height - 1 - y) * stride:]
        rows.append([(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) for x in range(width)])
    return rows


def edge(x, dpi):
    v = x * dpi / 96
    return int(v + 0.5) if v >= 0 else -int(-v + 0.5)


def rendering_for(dpi):
    for p in GLYPH_PERCENTS:
        if p * 96 >= dpi * 100:
            return p
    return GLYPH_PERCENTS[-1]


def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def brightness(c):
    return sum(c)


class Screen:
    def __init__(self, path):
        self.width, self.height, self.pixels = read_ppm(path)

    def at(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


def difference(a, b):
    return sum(abs(x - y) for x, y in zip(a, b))


def ink_box(screen, colour, x0, y0, width, height):
    """The box of the pixels in the rectangle that stand out from its most
    common colour by a third of the way to `colour`, or None."""
    points = [(x, y) for y in range(y0, y0 + height) for x in range(x0, x0 + width)
              if screen.at(x, y) is not None]
    counts = {}
    for x, y in points:
        p = screen.at(x, y)
        counts[p] = counts.get(p, 0) + 1
    if not counts:
        return None
    background = max(counts, key=counts.get)
    least = max(1, difference(colour, background) / 3)
    ink = [(x, y) for x, y in points if difference(screen.at(x, y), background) >= least]
    if not ink:
        return None
    xs, ys = [x for x, _ in ink], [y for _, y in ink]
    return min(xs), min(ys), max(xs) + 1 - min(xs), max(ys) + 1 - min(ys)


def print_ink(argv):
    screen = Screen(argv[2])
    for label in argv[3:]:
        text, x, y, w, h = label.split("|")
        box = ink_box(screen, colour(text), int(x), int(y), int(w), int(h))
        print(" ".join(map(str, box)) if box else "none")
    return 0


# A point in a button's face: three pixels in from its top left corner,
# inside its frame (two or three pixels wide) and outside the focus mark,
# which lies further in at every scale.
FACE_INSET = 3


def main(argv):
    if argv[1] == "--ink":
        return print_ink(argv)
    shot, left, top, dpi, rendered, face = argv[1:7]
    near = left.startswith("~")
    left, top, dpi = int(left.lstrip("~")), int(top.lstrip("~")), float(dpi)
    screen = Screen(shot)
    if near:
        # Where the first button's frame is, near the place given: on each
        # side its frame, two pixels wide, and no face just outside it; the
        # face just inside.
        first = argv[7].split("|")
        l, t, w, h = (int(v) for v in first[1:5])
        wanted = colour(face) if face != "auto" else None
        found = None
        for dy in (0, 1, -1, 2, -2):
            for dx in (0, 1, -1, 2, -2):
                x0, y0 = left + dx + edge(l, dpi), top + dy + edge(t, dpi)
                x1, y1 = left + dx + edge(l + w, dpi), top + dy + edge(t + h, dpi)
                my, mx = (y0 + y1) // 2, (x0 + x1) // 2
                ref = wanted or screen.at(x0 + FACE_INSET, y0 + FACE_INSET)
                sides = [screen.at(x0, my), screen.at(x1 - 1, my), screen.at(mx, y0), screen.at(mx, y1 - 1)]
                past = [screen.at(x0 - 1, my), screen.at(x1, my), screen.at(mx, y0 - 1), screen.at(mx, y1)]
                within = [screen.at(x0 + 2, my), screen.at(x1 - 3, my), screen.at(mx, y0 + 2), screen.at(mx, y1 - 3)]
                if (all(p is not None and p != ref for p in sides + past)
                        and all(p == ref for p in within)) and found is None:
                    found = (dx, dy)
        if found is None:
            print(f"FAIL {dpi:g} dpi: the window shows near {left},{top}: no button frame within 2 px")
            return 1
        print(f"ok   {dpi:g} dpi: the window shows at {left + found[0]},{top + found[1]}, "
              f"{found[0]:+d},{found[1]:+d} px from where X puts it")
        left, top = left + found[0], top + found[1]
    if face == "auto":
        first = argv[7].split("|")
        face = screen.at(left + edge(int(first[1]), dpi) + FACE_INSET,
                         top + edge(int(first[2]), dpi) + FACE_INSET)
    else:
        face = colour(face)
    percent = rendering_for(dpi)
    failures = 0

    def report(ok, name, why=""):
        nonlocal failures
        print(("ok   " if ok else "FAIL ") + name + ("" if ok or not why else ": " + why))
        failures += 0 if ok else 1

    for button in argv[7:]:
        name, l, t, w, h, glyph, caption, ink = button.split("|")
        l, t, w, h, ink = int(l), int(t), int(w), int(h), int(ink)
        x0, y0 = left + edge(l, dpi), top + edge(t, dpi)
        x1, y1 = left + edge(l + w, dpi), top + edge(t + h, dpi)
        at = f"{dpi:g} dpi: {name}"

        inside = screen.at(x0 + FACE_INSET, y0 + FACE_INSET)
        report(inside == face, f"{at} shows its face at its scaled place", f"saw {inside}")
        # Its frame, two pixels wide at any scale, is the first thing that is
        # not the face; three pixels in, at the middle of each side, the face
        # shows.
        middle_x, middle_y = (x0 + x1) // 2, (y0 + y1) // 2
        frame = [screen.at(x0, middle_y), screen.at(x1 - 1, middle_y),
                 screen.at(middle_x, y0), screen.at(middle_x, y1 - 1)]
        within = [screen.at(x0 + 3, middle_y), screen.at(x1 - 4, middle_y),
                  screen.at(middle_x, y0 + 3), screen.at(middle_x, y1 - 4)]
        report(all(p is not None and p != face for p in frame) and all(p == face for p in within),
               f"{at} has its edges at {x1 - x0} x {y1 - y0}",
               f"frame {frame}, three pixels in {within}")

        # The focus mark may cross a glyph or lie beside a caption: a dotted
        # line 2 to 6 design pixels inside the button's edges, depending on
        # the system.
        ring = range(edge(2, dpi), edge(6, dpi))

        def on_ring(x, y):
            return any(d in ring for d in (x - x0, x1 - 1 - x, y - y0, y1 - 1 - y))

        # Whether the button has it: a row of that band along its top, where
        # no caption reaches, crossed by the dots over its middle third.
        middle_third = range(x0 + (x1 - x0) // 3, x1 - (x1 - x0) // 3)
        ring_drawn = any(sum(screen.at(x, y0 + d) != face for x in middle_third) >= 0.3 * len(middle_third)
                         for d in ring)

        # The glyph: the rendering for this scale, reduced where the scale
        # lies between two (not checked there), its white the face's colour.
        rows = read_bmp(f"{rendered}/glyph_{glyph}{'' if percent == 100 else f'_{percent}'}.bmp")
        side = len(rows)
        design = (side * 100 + percent // 2) // percent
        glyph_box = None
        if edge(design, dpi) == side:
            white = (255, 255, 255)
            expected = [[face if p == white else p for p in row] for row in rows]
            gy = y0 + (y1 - y0 - side) // 2
            points = [(x, y) for y in range(side) for x in range(side)]
            for gx in range(x0, x1 - side + 1):
                if all(screen.at(gx + x, gy + y) == expected[y][x]
                       for x, y in points if not on_ring(gx + x, gy + y)):
                    glyph_box = (gx, gy)
                    break
            report(glyph_box is not None,
                   f"{at} shows its glyph as rendered for {percent} % ({side} px)",
                   "no exact match on its row")

        # The caption: its ink, the glyph and any focus mark excluded, inside
        # the button (each pixel a third of the way from the face to the
        # caption's colour or further, so that antialiased edges count where
        # they are mostly ink) and beside it (pixels of its colour, which the
        # picture there does not have), so that a caption spilling out of
        # its button shows.
        want = colour(caption)
        least = max(1, difference(want, face) / 3)
        beside = edge(8, dpi)
        xs = []
        for y in range(y0 + 2, y1 - 2):
            for x in range(x0 - beside, x1 + beside):
                if x0 <= x < x0 + 2 or x1 - 2 <= x < x1:
                    continue  # the frame
                if glyph_box and glyph_box[0] <= x < glyph_box[0] + side:
                    continue
                p = screen.at(x, y)
                if not p:
                    continue
                if x0 <= x < x1:
                    if not (ring_drawn and on_ring(x, y)) and difference(p, face) >= least:
                        xs.append(x)
                elif difference(p, want) <= 48:
                    xs.append(x)
        if not xs:
            report(False, f"{at} shows its caption", "no pixel of its colour")
            continue
        ink_left, ink_right = min(xs), max(xs) + 1
        report(ink_right <= x1 - 2 and ink_left >= x0 + 2,
               f"{at} holds its caption inside", f"ink {ink_left}..{ink_right}, button {x0}..{x1}")
        if ink:
            report(ink_right - ink_left >= ink - 2,
                   f"{at} shows its whole caption",
                   f"ink {ink_right - ink_left} px wide, the whole text {ink} px")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
