#!/usr/bin/env python3
"""Writes the UI icons (content/sprites/icon_*.svg): a white glyph on a round badge.

A badge reads on every panel the game has: the ink rim stands out on the cream settings panel and
the white rim on the map and on the dark screens; the glyph is white on a deep colour of at least
4.5 : 1. An "off" switch is told apart by its glyph (a cross or a strike), not by colour alone.
The coin, the star and the tapping hand are pictures, not badges, and are drawn by hand.
Run: python3 tools/art/icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import INK, WHITE, require_readable  # noqa: E402

SPRITES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "sprites")

SLATE, GREEN, RED, ORANGE, PURPLE, BLUE, TEAL = (
    "#34557a", "#1e7a46", "#b3322a", "#a94300", "#5b3cb0", "#1d63a8", "#0f6e7a")

SPEAKER = ('<path d="M12 36 L30 36 L50 18 L50 78 L30 60 L12 60 Z" fill="#fff" stroke="#fff" '
           'stroke-width="5" stroke-linejoin="round" stroke-linecap="round"/>')
PHONE = ('<path d="M38 12 H58 A8 8 0 0 1 66 20 V76 A8 8 0 0 1 58 84 H38 A8 8 0 0 1 30 76 V20 '
         'A8 8 0 0 1 38 12 Z M39 22 H57 A3 3 0 0 1 60 25 V65 A3 3 0 0 1 57 68 H39 A3 3 0 0 1 '
         '36 65 V25 A3 3 0 0 1 39 22 Z" fill="#fff" fill-rule="evenodd"/>'
         '<circle cx="48" cy="76" r="3.5" fill="#fff"/>')


def stroke(d, width, fill="none"):
    return (f'<path d="{d}" fill="{fill}" stroke="#fff" stroke-width="{width}" '
            'stroke-linejoin="round" stroke-linecap="round"/>')


# name: (badge colour, what it shows, glyph drawn on a 96 x 96 grid)
ICONS = {
    "settings": (SLATE, "gear", stroke(
        "M85.3 40.75 L85.3 55.25 L76.6 52.79 L71.61 64.84 L79.5 69.25 L69.25 79.5 L64.84 71.61 "
        "L52.79 76.6 L55.25 85.3 L40.75 85.3 L43.21 76.6 L31.16 71.61 L26.75 79.5 L16.5 69.25 "
        "L24.39 64.84 L19.4 52.79 L10.7 55.25 L10.7 40.75 L19.4 43.21 L24.39 31.16 L16.5 26.75 "
        "L26.75 16.5 L31.16 24.39 L43.21 19.4 L40.75 10.7 L55.25 10.7 L52.79 19.4 L64.84 24.39 "
        "L69.25 16.5 L79.5 26.75 L71.61 31.16 L76.6 43.21 Z M60 48 A12 12 0 1 0 36 48 "
        "A12 12 0 1 0 60 48 Z", 3, "#fff").replace('fill="#fff"', 'fill="#fff" fill-rule="evenodd"')),
    "sound_on": (GREEN, "speaker with sound waves",
                 SPEAKER + stroke("M62 34 Q70 48 62 62", 7) + stroke("M72 24 Q86 48 72 72", 7)),
    "sound_off": (RED, "speaker with a cross",
                  SPEAKER + stroke("M62 36 L84 60 M84 36 L62 60", 8)),
    "vibrate_on": (GREEN, "phone with vibration marks",
                   PHONE + stroke("M20 30 L13 38 L20 46 L13 54 L20 62", 5)
                   + stroke("M76 30 L83 38 L76 46 L83 54 L76 62", 5)),
    "vibrate_off": (RED, "phone struck through",
                    PHONE + f'<line x1="16" y1="16" x2="80" y2="80" stroke="{RED}" '
                    'stroke-width="16" stroke-linecap="round"/>' + stroke("M16 16 L80 80", 8)),
    "garage": (ORANGE, "garage with a roller door",
               stroke("M10 42 L48 14 L86 42 L86 84 L74 84 L74 52 L22 52 L22 84 L10 84 Z", 4, "#fff")
               + "".join(f'<rect x="27" y="{y}" width="42" height="6" rx="2" fill="#fff"/>'
                         for y in (57, 67, 77))),
    "video": (PURPLE, "film camera",
              '<path d="M16 26 H56 A8 8 0 0 1 64 34 V62 A8 8 0 0 1 56 70 H16 A8 8 0 0 1 8 62 V34 '
              'A8 8 0 0 1 16 26 Z" fill="#fff"/>'
              + stroke("M60 48 L88 30 L88 66 Z", 4, "#fff")
              + '<circle cx="22" cy="18" r="8" fill="#fff"/><circle cx="42" cy="18" r="8" fill="#fff"/>'),
    "language": (BLUE, "globe",
                 '<circle cx="48" cy="48" r="34" fill="none" stroke="#fff" stroke-width="6"/>'
                 '<ellipse cx="48" cy="48" rx="14" ry="34" fill="none" stroke="#fff" stroke-width="5"/>'
                 + stroke("M48 14 L48 82", 5) + stroke("M19 34 Q48 42 77 34", 5)
                 + stroke("M19 62 Q48 54 77 62", 5)),
    "leaderboard": (TEAL, "podium with a star",
                    '<rect x="10" y="50" width="26" height="36" rx="3" fill="#fff"/>'
                    '<rect x="37" y="32" width="22" height="54" rx="3" fill="#fff"/>'
                    '<rect x="60" y="60" width="26" height="26" rx="3" fill="#fff"/>'
                    '<polygon points="48,4 50.94,10.95 58.46,11.6 52.76,16.55 54.47,23.9 48,20 '
                    '41.53,23.9 43.24,16.55 37.54,11.6 45.06,10.95" fill="#fff"/>'),
    "close": (RED, "cross", stroke("M24 24 L72 72 M72 24 L24 72", 14)),
    "lock": (SLATE, "padlock",
             stroke("M32 44 L32 32 A16 16 0 0 1 64 32 L64 44", 9)
             + '<path d="M29 42 H67 A9 9 0 0 1 76 51 V75 A9 9 0 0 1 67 84 H29 A9 9 0 0 1 20 75 '
             'V51 A9 9 0 0 1 29 42 Z" fill="#fff"/>'
             f'<circle cx="48" cy="58" r="6.5" fill="{SLATE}"/>'
             f'<rect x="45" y="60" width="6" height="14" rx="3" fill="{SLATE}"/>'),
    "play": (GREEN, "play triangle", stroke("M34 18 L80 48 L34 78 Z", 10, "#fff")),
    "restart": (BLUE, "circular arrow",
                stroke("M74 52 A27 27 0 1 1 66 28", 11) + stroke("M54 14 L80 18 L70 42 Z", 5, "#fff")),
    "back": (SLATE, "left arrow", stroke("M70 48 L26 48 M44 26 L22 48 L44 70", 12)),
}


def badge(colour, glyph):
    """96 x 96: a soft shadow, the ink rim, a white rim, the coloured disc, a sheen, the glyph
    shrunk to sit well inside the disc."""
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">\n'
        '<circle cx="49" cy="51" r="45" fill="#000000" opacity="0.22"/>\n'
        f'<circle cx="48" cy="48" r="46" fill="{INK}"/>\n'
        f'<circle cx="48" cy="48" r="42" fill="{WHITE}"/>\n'
        f'<circle cx="48" cy="48" r="37" fill="{colour}"/>\n'
        '<ellipse cx="48" cy="30" rx="26" ry="13" fill="#ffffff" opacity="0.12"/>\n'
        f'<g transform="translate(48 48) scale(0.58) translate(-48 -48)">{glyph}</g>\n'
        '</svg>\n')


def main():
    for name, (colour, _, glyph) in ICONS.items():
        require_readable(f"icon_{name}", WHITE, colour)
        with open(os.path.join(SPRITES, f"icon_{name}.svg"), "w", encoding="utf-8") as f:
            f.write(badge(colour, glyph))
    print(f"icons.py: wrote {len(ICONS)} icons")


if __name__ == "__main__":
    main()
