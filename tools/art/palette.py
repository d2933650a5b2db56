"""Colours shared by the game's art, and the contrast rule the art keeps (WCAG relative
luminance; 4.5 : 1 for anything a player has to read)."""

INK = "#2d3047"  # outline colour of every sprite
WHITE = "#ffffff"
READABLE = 4.5


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


def luminance(hex_colour):
    def lin(c):
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in rgb(hex_colour))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def require_readable(what, fg, bg):
    ratio = contrast(fg, bg)
    if ratio < READABLE:
        raise SystemExit(f"{what}: {fg} on {bg} is {ratio:.2f} : 1, below {READABLE} : 1")
    return ratio
