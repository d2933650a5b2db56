#!/usr/bin/env python3
"""The ten cities' looks: each city's ground colour, its three buildings in the city's palette and
its landmark, all seen from straight above like the rest of the map.

CITIES is what the level generator reads (tools/content/generate.py): for city k (levels
5k+1 to 5k+5) the ground colour the camera clears to, the building sprites, the tree sprites and
the landmark. Running this file writes the sprites: content/sprites/building_<city>_<n>.svg,
landmark_<city>.svg, tree_palm.svg and pond.svg.
Run: python3 tools/art/cities.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import INK  # noqa: E402

SPRITES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "sprites")
SHADOW = '<{0} fill="#000000" fill-opacity="0.22" transform="translate(7 7)"/>'


def _rgb(h):
    h = h.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [1]


def _shade(h, k):
    """The colour h darkened (k < 1) or lightened (k > 1)."""
    r, g, b = (int(h.lstrip("#")[i:i + 2], 16) for i in (0, 2, 4))
    if k <= 1:
        r, g, b = (int(c * k) for c in (r, g, b))
    else:
        r, g, b = (int(c + (255 - c) * (k - 1)) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


# key, ground, roof colours of its three buildings, trees, whether it has water near the route.
_TABLE = [
    ("london", "#6f9a5c", ["#9c4a3c", "#5d6b7a", "#c7b08a"], ["tree_1", "tree_2"], True),
    ("losangeles", "#cdb483", ["#f2d0a4", "#e9967a", "#87b6c8"], ["tree_palm", "tree_1"], False),
    ("tokyo", "#7fa37a", ["#b0b7c3", "#c0392b", "#dfe4ea"], ["tree_2", "tree_3"], False),
    ("sydney", "#73a86a", ["#e8d9b5", "#d06b4a", "#9fc5d9"], ["tree_1", "tree_palm"], True),
    ("newyork", "#8a8f96", ["#7d8591", "#a0633f", "#c9ccd1"], ["tree_1", "tree_2"], True),
    ("bangkok", "#6fa35a", ["#e0a526", "#c2453a", "#f0e2c0"], ["tree_palm", "tree_2"], True),
    ("madrid", "#c9a77a", ["#c86b3c", "#f0dcb4", "#b5523b"], ["tree_3", "tree_1"], False),
    ("dubai", "#dcc08e", ["#e9e2d0", "#b9c4cf", "#d7b377"], ["tree_palm"], True),
    ("saigon", "#5f9a55", ["#e8c547", "#d9534f", "#f3efe3"], ["tree_palm", "tree_1"], True),
    ("milan", "#a9b08f", ["#e8e1d3", "#c77d4e", "#9aa5ad"], ["tree_2", "tree_3"], False),
]

CITIES = [{"key": key, "ground": _rgb(ground),
           "buildings": [f"building_{key}_{n}" for n in (1, 2, 3)],
           "trees": trees, "landmark": f"landmark_{key}", "water": water}
          for key, ground, _, trees, water in _TABLE]


def city_of(level):
    """The look of a level's city (levels 46 and on stay in the last city)."""
    return CITIES[min(max(level - 1, 0) // 5, 9)]


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def _box(x, y, w, h, fill, rx=4, sw=3):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" '
            f'stroke="{INK}" stroke-width="{sw}" stroke-linejoin="round"/>')


def flat_roof(c):
    """A flat roof with a parapet, two air-conditioning units and a hatch."""
    unit = lambda x, y: (_box(x, y, 22, 18, "#d5dae2", 3, 2)
                         + f'<circle cx="{x + 11}" cy="{y + 9}" r="6" fill="#9aa2b1" stroke="{INK}" stroke-width="1.2"/>')
    return (SHADOW.format('rect x="6" y="6" width="110" height="110" rx="6"')
            + _box(6, 6, 110, 110, _shade(c, 0.78), 6)
            + f'<rect x="13" y="13" width="96" height="96" rx="3" fill="{c}"/>'
            + unit(22, 22) + unit(50, 22)
            + _box(72, 72, 26, 26, _shade(c, 0.6), 3, 2))


def pitched_roof(c):
    """A house roof in two slopes, lit from the top left, with a chimney."""
    return (SHADOW.format('rect x="10" y="14" width="104" height="96" rx="4"')
            + f'<path d="M10 14 H114 L100 62 H24 Z" fill="{_shade(c, 1.15)}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
            + f'<path d="M24 62 H100 L114 110 H10 Z" fill="{_shade(c, 0.8)}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
            + "".join(f'<line x1="{18 + 10 * i}" y1="{22 + 8 * (i % 2)}" x2="{26 + 10 * i}" y2="{22 + 8 * (i % 2)}" '
                      f'stroke="{_shade(c, 0.85)}" stroke-width="2" stroke-linecap="round"/>' for i in range(8))
            + f'<path d="M10 14 L24 62 L10 110 Z" fill="{c}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
            + f'<path d="M114 14 L100 62 L114 110 Z" fill="{_shade(c, 0.9)}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
            + _box(82, 26, 14, 18, "#8c5a45", 2, 2))


def office_roof(c):
    """A tower roof of glass skylights round a lift house."""
    cells = "".join(
        f'<rect x="{18 + 24 * i}" y="{18 + 24 * j}" width="20" height="20" rx="2" '
        f'fill="{_shade(c, 1.25)}" stroke="{_shade(c, 0.6)}" stroke-width="1.5"/>'
        for i in range(4) for j in range(4) if not (1 <= i <= 2 and 1 <= j <= 2))
    return (SHADOW.format('rect x="8" y="8" width="108" height="108" rx="8"')
            + _box(8, 8, 108, 108, _shade(c, 0.8), 8) + cells
            + _box(42, 42, 40, 40, "#dfe4ea", 4, 2.5)
            + f'<circle cx="62" cy="62" r="9" fill="none" stroke="{INK}" stroke-width="2"/>')


ROOFS = [flat_roof, pitched_roof, office_roof]


def star(cx, cy, r1, r2, n, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = r1 if i % 2 == 0 else r2
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def landmark(key):
    """256 x 256, seen from above; each has its shadow falling down-right like the buildings."""
    s = []
    if key == "london":  # the clock tower: a square tower, gold clock faces, a pointed roof
        s += [SHADOW.format('rect x="68" y="68" width="120" height="120" rx="6"'),
              _box(68, 68, 120, 120, "#c9a86a", 6),
              f'<rect x="80" y="80" width="96" height="96" fill="#b8925a"/>',
              f'<polygon points="128,84 172,128 128,172 84,128" fill="#4d5a6a" stroke="{INK}" stroke-width="3"/>',
              f'<polygon points="128,84 172,128 128,128" fill="#6b7889"/>',
              f'<polygon points="84,128 128,172 128,128" fill="#3c4757"/>']
        for cx, cy in ((128, 74), (128, 182), (74, 128), (182, 128)):
            s.append(f'<circle cx="{cx}" cy="{cy}" r="11" fill="#f4d35e" stroke="{INK}" stroke-width="2.5"/>')
        s.append(f'<circle cx="128" cy="128" r="7" fill="#f4d35e" stroke="{INK}" stroke-width="2"/>')
    elif key == "losangeles":  # the hilltop observatory: a white dome between two small ones
        s += [SHADOW.format('rect x="36" y="96" width="184" height="70" rx="30"'),
              _box(36, 96, 184, 70, "#f1ede2", 30),
              f'<circle cx="128" cy="120" r="46" fill="#6a8f8a" stroke="{INK}" stroke-width="3"/>',
              f'<path d="M96 104 A46 46 0 0 1 150 80" fill="none" stroke="#a8c8c2" stroke-width="8" stroke-linecap="round"/>',
              f'<circle cx="62" cy="131" r="20" fill="#6a8f8a" stroke="{INK}" stroke-width="3"/>',
              f'<circle cx="194" cy="131" r="20" fill="#6a8f8a" stroke="{INK}" stroke-width="3"/>',
              f'<rect x="110" y="176" width="36" height="46" rx="4" fill="#d8cfb8" stroke="{INK}" stroke-width="2.5"/>']
    elif key == "tokyo":  # a red pagoda: five tiers stepping in
        for i, (w, col) in enumerate([(190, "#b03a2e"), (150, "#c0392b"), (112, "#b03a2e"), (76, "#c0392b"), (42, "#b03a2e")]):
            o = (256 - w) / 2
            if i == 0:
                s.append(SHADOW.format(f'rect x="{o}" y="{o}" width="{w}" height="{w}" rx="10"'))
            s.append(_box(o, o, w, w, col, 10))
            s.append(f'<path d="M{o + 6} {o + 6} L{o + w - 6} {o + w - 6} M{o + w - 6} {o + 6} L{o + 6} {o + w - 6}" '
                     f'stroke="{_shade(col, 0.7)}" stroke-width="3"/>')
        s.append(f'<circle cx="128" cy="128" r="9" fill="#f4d35e" stroke="{INK}" stroke-width="2.5"/>')
    elif key == "sydney":  # the opera house: white shell sails fanning over the harbour
        s += [f'<path d="M18 200 Q128 150 238 200 L238 250 L18 250 Z" fill="#4aa3d8" stroke="{INK}" stroke-width="3"/>',
              SHADOW.format('rect x="40" y="120" width="176" height="70" rx="12"'),
              _box(40, 120, 176, 70, "#d8c3a0", 12)]
        for x, h in ((60, 80), (100, 100), (142, 110), (184, 84)):
            s.append(f'<path d="M{x - 26} 160 Q{x} {160 - h} {x + 26} 160 Z" fill="#fbfbf7" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
            s.append(f'<path d="M{x} 160 Q{x + 4} {160 - h * 0.6} {x + 14} 150" fill="none" stroke="#d5d9de" stroke-width="3"/>')
    elif key == "newyork":  # the statue on its star-shaped fort
        s += [f'<circle cx="128" cy="128" r="120" fill="#4aa3d8" stroke="{INK}" stroke-width="3"/>',
              f'<polygon points="{star(128, 128, 96, 62, 11)}" fill="#9aa0a6" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>',
              SHADOW.format('rect x="96" y="96" width="64" height="64" rx="6"'),
              _box(96, 96, 64, 64, "#b7b0a2", 6),
              f'<circle cx="128" cy="128" r="22" fill="#5fa88f" stroke="{INK}" stroke-width="3"/>',
              f'<polygon points="{star(128, 128, 20, 9, 7)}" fill="#7cc7ad"/>',
              f'<circle cx="150" cy="110" r="8" fill="#f4d35e" stroke="{INK}" stroke-width="2"/>']
    elif key == "bangkok":  # a temple: golden tiered roofs round a spire
        s += [SHADOW.format('rect x="38" y="38" width="180" height="180" rx="8"'),
              _box(38, 38, 180, 180, "#f0e2c0", 8)]
        for w, col in ((150, "#c2453a"), (112, "#e0a526"), (76, "#c2453a")):
            o = (256 - w) / 2
            s.append(f'<polygon points="{128},{o} {o + w},{128} {128},{o + w} {o},{128}" fill="{col}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
        s.append(f'<polygon points="{star(128, 128, 30, 12, 8)}" fill="#f4d35e" stroke="{INK}" stroke-width="2.5"/>')
    elif key == "madrid":  # the bullring: a round arena of sand in red tiers
        s += [SHADOW.format('circle cx="128" cy="128" r="112"'),
              f'<circle cx="128" cy="128" r="112" fill="#c86b3c" stroke="{INK}" stroke-width="3"/>',
              f'<circle cx="128" cy="128" r="90" fill="#f0dcb4" stroke="{INK}" stroke-width="2"/>',
              f'<circle cx="128" cy="128" r="72" fill="#b5523b" stroke="{INK}" stroke-width="2"/>',
              f'<circle cx="128" cy="128" r="62" fill="#e9c98f" stroke="{INK}" stroke-width="2"/>']
        for i in range(16):
            a = math.radians(i * 22.5)
            s.append(f'<line x1="{128 + 74 * math.cos(a):.1f}" y1="{128 + 74 * math.sin(a):.1f}" '
                     f'x2="{128 + 110 * math.cos(a):.1f}" y2="{128 + 110 * math.sin(a):.1f}" stroke="{INK}" stroke-width="1.5" opacity="0.5"/>')
    elif key == "dubai":  # the tallest tower: a three-lobed silver crown, the palm island beside
        s.append(f'<circle cx="128" cy="128" r="118" fill="#4aa3d8" stroke="{INK}" stroke-width="3"/>')
        for a in (-90, 30, 150):
            r = math.radians(a)
            x, y = 128 + 56 * math.cos(r), 128 + 56 * math.sin(r)
            s.append(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="34" ry="34" fill="#dcc08e" stroke="{INK}" stroke-width="3"/>')
        s += [SHADOW.format(f'polygon points="{star(128, 128, 64, 26, 3)}"'),
              f'<polygon points="{star(128, 128, 64, 26, 3)}" fill="#c9d3dc" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>',
              f'<polygon points="{star(128, 128, 36, 15, 3)}" fill="#e9eef2" stroke="{INK}" stroke-width="2"/>',
              f'<circle cx="128" cy="128" r="8" fill="#8ea1b3" stroke="{INK}" stroke-width="2"/>']
    elif key == "saigon":  # the market hall: a long yellow roof, its clock tower on the front
        s += [SHADOW.format('rect x="30" y="50" width="196" height="150" rx="8"'),
              _box(30, 50, 196, 150, "#e8c547", 8),
              f'<path d="M30 125 H226" stroke="#b89422" stroke-width="6"/>',
              _box(56, 70, 144, 110, "#d9534f", 6, 2.5),
              f'<path d="M56 125 H200" stroke="#a83c39" stroke-width="5"/>',
              SHADOW.format('rect x="106" y="170" width="44" height="56" rx="4"'),
              _box(106, 170, 44, 56, "#f3efe3", 4),
              f'<circle cx="128" cy="196" r="13" fill="#ffffff" stroke="{INK}" stroke-width="2.5"/>',
              f'<path d="M128 196 V187 M128 196 H135" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>']
    elif key == "milan":  # the cathedral: a white gothic roof bristling with spires
        s += [SHADOW.format('rect x="40" y="20" width="176" height="216" rx="10"'),
              _box(40, 20, 176, 216, "#e8e1d3", 10),
              f'<path d="M128 28 V228" stroke="#bdb4a1" stroke-width="8"/>',
              f'<path d="M48 128 H208" stroke="#bdb4a1" stroke-width="8"/>']
        for x in range(56, 216, 26):
            for y in (40, 216):
                s.append(f'<polygon points="{star(x, y, 9, 4, 4)}" fill="#f7f4ec" stroke="{INK}" stroke-width="1.5"/>')
        s.append(f'<polygon points="{star(128, 128, 30, 12, 8)}" fill="#f4d35e" stroke="{INK}" stroke-width="2.5"/>')
    return svg(256, 256, "\n".join(s))


def palm():
    leaves = "".join(
        f'<path d="M32 32 Q{32 + 30 * math.cos(math.radians(a + 20)):.1f} {32 + 30 * math.sin(math.radians(a + 20)):.1f} '
        f'{32 + 30 * math.cos(math.radians(a)):.1f} {32 + 30 * math.sin(math.radians(a)):.1f} '
        f'Q{32 + 18 * math.cos(math.radians(a - 14)):.1f} {32 + 18 * math.sin(math.radians(a - 14)):.1f} 32 32 Z" '
        f'fill="{"#3f9a4a" if i % 2 else "#5cb85c"}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
        for i, a in enumerate(range(0, 360, 45)))
    return svg(64, 64, '<circle cx="36" cy="36" r="22" fill="#000" fill-opacity="0.18"/>' + leaves
               + f'<circle cx="32" cy="32" r="5" fill="#8c5a45" stroke="{INK}" stroke-width="1.5"/>')


def pond():
    return svg(256, 160,
               f'<ellipse cx="128" cy="80" rx="124" ry="76" fill="#d8c79a" stroke="{INK}" stroke-width="3"/>'
               f'<ellipse cx="128" cy="80" rx="110" ry="64" fill="#4aa3d8"/>'
               '<path d="M60 60 Q90 50 120 60 M140 100 Q170 90 200 100" fill="none" stroke="#8fd0f2" '
               'stroke-width="5" stroke-linecap="round"/>')


def main():
    n = 0
    for (key, _, roofs, _, _) in _TABLE:
        for i, (draw, colour) in enumerate(zip(ROOFS, roofs), 1):
            with open(os.path.join(SPRITES, f"building_{key}_{i}.svg"), "w", encoding="utf-8") as f:
                f.write(svg(128, 128, draw(colour)))
            n += 1
        with open(os.path.join(SPRITES, f"landmark_{key}.svg"), "w", encoding="utf-8") as f:
            f.write(landmark(key))
        n += 1
    for name, text in (("tree_palm", palm()), ("pond", pond())):
        with open(os.path.join(SPRITES, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(text)
        n += 1
    print(f"cities.py: wrote {n} sprites")


if __name__ == "__main__":
    main()
