#!/usr/bin/env python3
"""Writes the station markers (content/sprites/station_*.svg and stop_*.svg).

Pickup and drop-off differ in shape as well as in colour, so a colour-blind player or a grey-scale
screenshot still tells them apart: a pickup is round and shows a person, a drop-off is square and
shows a chequered flag. The pad lies on the road where the car stops; the stop sign stands at the
kerb where the passenger waits (the station's kerb is never an empty shadow).
Run: python3 tools/art/markers.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import INK, WHITE, require_readable  # noqa: E402

SPRITES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "sprites")
PICKUP, DROPOFF = "#c4501a", "#0f7a52"
PICKUP_PAD, DROPOFF_PAD = "#ff8c42", "#06d6a0"

PERSON = ('<circle cx="48" cy="30.5" r="10.5" fill="#fff"/>'
          '<path d="M28.5 72.5 Q28.5 45.5 48 45.5 Q67.5 45.5 67.5 72.5 Z" fill="#fff"/>')
FLAG = ('<rect x="30" y="22" width="5" height="54" rx="2" fill="#fff"/>'
        '<path d="M35 22 H68 V48 H35 Z" fill="#fff"/>'
        + "".join(f'<rect x="{35 + 8.25 * c}" y="{22 + 6.5 * r}" width="8.25" height="6.5" fill="{DROPOFF}"/>'
                  for r in range(4) for c in range(4) if (r + c) % 2))


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def round_badge(colour, glyph):
    return ('<circle cx="50" cy="53" r="40" fill="#000" fill-opacity="0.2"/>'
            f'<circle cx="48" cy="48" r="44" fill="{INK}"/>'
            f'<circle cx="48" cy="48" r="40" fill="{WHITE}"/>'
            f'<circle cx="48" cy="48" r="35" fill="{colour}"/>'
            f'<g transform="translate(48 48) scale(0.85) translate(-48 -48)">{glyph}</g>')


def square_badge(colour, glyph):
    return ('<rect x="8" y="11" width="84" height="84" rx="12" fill="#000" fill-opacity="0.2"/>'
            f'<rect x="4" y="4" width="88" height="88" rx="14" fill="{INK}"/>'
            f'<rect x="8" y="8" width="80" height="80" rx="11" fill="{WHITE}"/>'
            f'<rect x="13" y="13" width="70" height="70" rx="8" fill="{colour}"/>'
            f'<g transform="translate(48 48) scale(0.85) translate(-48 -48)">{glyph}</g>')


def circle_outline(cx, cy, r):
    """The outline as SVG strokes it: from the right-most point, clockwise on the screen."""
    n = 360
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n))
            for i in range(n + 1)]


def round_rect_outline(x, y, w, h, r):
    """The outline as SVG strokes it: from the top edge's left end, clockwise on the screen."""
    def arc(cx, cy, start):
        return [(cx + r * math.cos(math.radians(start + a)), cy + r * math.sin(math.radians(start + a)))
                for a in range(1, 90)]
    return ([(x + r, y), (x + w - r, y)] + arc(x + w - r, y + r, -90)
            + [(x + w, y + r), (x + w, y + h - r)] + arc(x + w - r, y + h - r, 0)
            + [(x + w - r, y + h), (x + r, y + h)] + arc(x + r, y + h - r, 90)
            + [(x, y + h - r), (x, y + r)] + arc(x + r, y + r, 180) + [(x + r, y)])


def dashed(outline, dash, gap, stroke):
    """What stroke-dasharray="DASH GAP" draws of the outline, as one open line a dash. SDL_image's
    rasteriser strokes the last dash of a dashed outline from memory it never set, so the pad came
    out differently from one load to the next; lines of their own it strokes whole."""
    lengths = [0.0]
    for (ax, ay), (bx, by) in zip(outline, outline[1:]):
        lengths.append(lengths[-1] + math.hypot(bx - ax, by - ay))
    total = lengths[-1]

    def at(d):
        i = max(1, next(k for k, v in enumerate(lengths) if v >= d))
        (ax, ay), (bx, by) = outline[i - 1], outline[i]
        t = (d - lengths[i - 1]) / ((lengths[i] - lengths[i - 1]) or 1)
        return ax + (bx - ax) * t, ay + (by - ay) * t

    lines = []
    start = 0.0
    while start < total:
        end = min(start + dash, total)
        points = [at(start)] + [p for p, d in zip(outline, lengths) if start < d < end] + [at(end)]
        text = " ".join(f"{px:.2f},{py:.2f}" for px, py in points)
        lines.append(f'<polyline points="{text}" fill="none" {stroke}/>')
        start += dash + gap
    return "".join(lines)


def pickup_pad():
    return ('<circle cx="64" cy="64" r="60" fill="#ff8c42" fill-opacity="0.35"/>'
            + dashed(circle_outline(64, 64, 52), 12, 8, 'stroke="#fff" stroke-width="5"')
            + f'<circle cx="64" cy="64" r="60" fill="none" stroke="{PICKUP}" stroke-width="4"/>')


def dropoff_pad():
    return (f'<rect x="6" y="6" width="116" height="116" rx="10" fill="{DROPOFF_PAD}" fill-opacity="0.35"/>'
            + dashed(round_rect_outline(14, 14, 100, 100, 6), 12, 8, 'stroke="#fff" stroke-width="5"')
            + f'<rect x="6" y="6" width="116" height="116" rx="10" fill="none" stroke="{DROPOFF}" '
            'stroke-width="4"/>')


def stop_sign(badge):
    """48 x 96: a post with the station's sign on top, seen from the front like the figures."""
    return ('<ellipse cx="24" cy="91" rx="10" ry="3.5" fill="#000" fill-opacity="0.22"/>'
            f'<rect x="21" y="36" width="6" height="55" rx="2" fill="{INK}"/>'
            f'<rect x="22.5" y="36" width="3" height="54" fill="#9aa3b5"/>'
            f'<g transform="translate(2 0) scale(0.46)">{badge}</g>')


def main():
    require_readable("pickup sign", WHITE, PICKUP)
    require_readable("drop-off sign", WHITE, DROPOFF)
    files = {
        "station_pickup": svg(128, 128, pickup_pad()),
        "station_pickup_icon": svg(96, 96, round_badge(PICKUP, PERSON)),
        "station_dropoff": svg(128, 128, dropoff_pad()
                               + f'<g transform="translate(16 16)">{square_badge(DROPOFF, FLAG)}</g>'),
        "station_dropoff_icon": svg(96, 96, square_badge(DROPOFF, FLAG)),
        "stop_pickup": svg(48, 96, stop_sign(round_badge(PICKUP, PERSON))),
        "stop_dropoff": svg(48, 96, stop_sign(square_badge(DROPOFF, FLAG))),
    }
    for name, text in files.items():
        with open(os.path.join(SPRITES, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(text)
    print(f"markers.py: wrote {len(files)} sprites")


if __name__ == "__main__":
    main()
