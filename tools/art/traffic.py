#!/usr/bin/env python3
"""Writes the traffic cars (content/sprites/traffic_1.svg .. traffic_6.svg).

Traffic has to read as traffic next to any of the ten cars a player can drive: its bodies are
shapes no garage car has (a square-backed hatchback, a delivery van with a ribbed cargo box, an
estate with roof rails) in muted town colours (slate, tan, olive, maroon, navy, stone) where the
garage cars are bright, and each has a dark roof stripe across, so a grey-scale screenshot still
tells it from the player's car. Same drawing style as the garage cars: the same outline ink,
wheels, shadow, window glass and lights; the front faces +x, 128 x 64 like every car sprite.
Run: python3 tools/art/traffic.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import INK  # noqa: E402

SPRITES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "sprites")
GLASS, SHINE, TYRE = "#8fd3f4", "#d4f1ff", "#30313a"
HEADLIGHT, TAILLIGHT = "#fff4a8", "#ff4d5e"


def shade(colour, f):
    """The colour darkened (f < 1) or lightened (f > 1)."""
    c = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    c = [min(255, round(v * f)) if f <= 1 else round(v + (255 - v) * (f - 1)) for v in c]
    return "#" + "".join(f"{v:02x}" for v in c)


def chassis(colour, rx):
    """Shadow, wheels, mirrors and the body's outline: what every car shares."""
    return "\n".join([
        f'<rect x="9" y="12" width="116" height="48" rx="{rx}" fill="#000000" fill-opacity="0.2"/>',
        f'<rect x="19" y="5" width="18" height="8" rx="3" fill="{TYRE}"/>'
        f'<rect x="19" y="51" width="18" height="8" rx="3" fill="{TYRE}"/>',
        f'<rect x="91" y="5" width="18" height="8" rx="3" fill="{TYRE}"/>'
        f'<rect x="91" y="51" width="18" height="8" rx="3" fill="{TYRE}"/>',
        f'<rect x="6" y="8" width="116" height="48" rx="{rx}" fill="{colour}" stroke="{INK}" '
        f'stroke-width="3" stroke-linejoin="round"/>',
        f'<rect x="10" y="46" width="108" height="7" rx="3" fill="{shade(colour, 0.85)}"/>',
    ])


def lights():
    return (f'<ellipse cx="117" cy="16" rx="3" ry="5" fill="{HEADLIGHT}" stroke="{INK}" stroke-width="1.5"/>'
            f'<ellipse cx="117" cy="48" rx="3" ry="5" fill="{HEADLIGHT}" stroke="{INK}" stroke-width="1.5"/>\n'
            f'<rect x="8" y="13" width="4" height="6" rx="1.5" fill="{TAILLIGHT}"/>'
            f'<rect x="8" y="45" width="4" height="6" rx="1.5" fill="{TAILLIGHT}"/>')


def windscreen(x0, x1):
    """Front glass from x0 (roof edge) to x1 (bonnet), slanting out."""
    return (f'<polygon points="{x0},14 {x1},17 {x1},47 {x0},50" fill="{GLASS}" stroke="{INK}" '
            f'stroke-width="2" stroke-linejoin="round"/>'
            f'<polygon points="{x0 + 2},17 {x0 + 6},18 {x0 + 6},34 {x0 + 2},36" fill="{SHINE}"/>')


def roof_stripe(x, colour):
    """The dark band across the roof that every traffic car wears."""
    return f'<rect x="{x}" y="14" width="7" height="36" fill="{shade(colour, 0.45)}"/>'


def hatchback(colour):
    roof = shade(colour, 1.18)
    return "\n".join([
        chassis(colour, 6),
        # A short bonnet, a long roof right to a square back with a small rear window.
        f'<polygon points="22,16 16,18 16,46 22,48" fill="{GLASS}" stroke="{INK}" stroke-width="2" '
        f'stroke-linejoin="round"/>',
        windscreen(84, 96),
        f'<rect x="22" y="14" width="62" height="36" rx="3" fill="{roof}" stroke="{INK}" '
        f'stroke-width="2" stroke-linejoin="round"/>',
        roof_stripe(50, colour),
        lights(),
    ])


def van(colour):
    cargo = shade(colour, 1.45)
    ribs = "".join(f'<rect x="{x}" y="11" width="3" height="42" rx="1" fill="{shade(cargo, 0.8)}"/>'
                   for x in (22, 38, 54, 70))
    return "\n".join([
        chassis(colour, 5),
        # A cab at the front, a tall ribbed cargo box behind it.
        windscreen(92, 102),
        f'<rect x="86" y="14" width="6" height="36" rx="2" fill="{shade(colour, 1.15)}" stroke="{INK}" '
        f'stroke-width="2"/>',
        f'<rect x="8" y="9" width="78" height="46" rx="3" fill="{cargo}" stroke="{INK}" '
        f'stroke-width="2.5" stroke-linejoin="round"/>',
        ribs,
        roof_stripe(78, colour),
        lights(),
    ])


def estate(colour):
    roof = shade(colour, 1.2)
    rail = shade(colour, 0.5)
    return "\n".join([
        chassis(colour, 10),
        # A long roof with two rails along it and a tailgate window.
        f'<polygon points="26,15 20,18 20,46 26,49" fill="{GLASS}" stroke="{INK}" stroke-width="2" '
        f'stroke-linejoin="round"/>',
        windscreen(78, 90),
        f'<rect x="26" y="14" width="52" height="36" rx="4" fill="{roof}" stroke="{INK}" '
        f'stroke-width="2" stroke-linejoin="round"/>',
        f'<rect x="28" y="17" width="48" height="3" rx="1.5" fill="{rail}"/>'
        f'<rect x="28" y="44" width="48" height="3" rx="1.5" fill="{rail}"/>',
        roof_stripe(56, colour),
        lights(),
    ])


CARS = [
    (hatchback, "#7d8597"),  # slate
    (van, "#a0785a"),        # tan
    (estate, "#6b705c"),     # olive
    (hatchback, "#8d3b3b"),  # maroon
    (van, "#3d5a80"),        # navy
    (estate, "#a89f8a"),     # stone
]


def main():
    for i, (body, colour) in enumerate(CARS, 1):
        with open(os.path.join(SPRITES, f"traffic_{i}.svg"), "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="128" height="64" '
                    'viewBox="0 0 128 64">\n' + body(colour) + "\n</svg>\n")


if __name__ == "__main__":
    main()
