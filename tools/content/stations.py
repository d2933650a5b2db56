"""Stations: the pickup and drop-off objects a level places on its route, and the templates they
clone (passenger figures, speech and praise bubbles, the call panel, the fare label).

A level places a station with pickup(...) or dropoff(...): the object stands at the kerb, where
the passenger waits and gets out, and its trigger and marker lie on the road beside it, where the
car stops. Station objects are written into the level layout itself (content has no nested
templates); templates() writes the same three stations once more as templates, for tools and tests.

Child order matters to the game: a pickup station's child 1 is its marker (the inner marker is the
marker's child 0); a drop-off station's child 2 is its marker. Panels keep their text as child 0
and their picture as child 1. Texts the game writes (destinations, praise, calls, fares) are left
empty here and marked "writtenByGame"; the stations carry no fixed text.
"""
import math

import layers

FIGURES = 10
EMOJI = 5
INK = [0.176, 0.188, 0.278, 1]  # the art's outline colour, #2d3047
GOLD = [1, 0.84, 0.2, 1]
CALL_TAG = "Destination_Point"

# Sorting orders: road -10, start / finish stripes -4, buildings -2, car 10 and 11, progress bar 30.
ORDER_KERB = 11  # the stop sign, just under the passenger
ORDER_MARKER = -6
ORDER_PASSENGER = 12
ORDER_EFFECT = 20
ORDER_PANEL = 31
ORDER_FARE = 36

# How far a station stands from the centre line of its road (the road is 1.5 wide).
KERB = 1.2
TRIGGER = [0.8, 0.8]


def _sprite(name, pic, size, order, pos=(0, 0), color=None, flip=False, **extra):
    c = {"type": "SpriteRenderer", "sprite": pic, "size": list(size), "sortingOrder": order}
    if color:
        c["color"] = color
    if flip:
        c["flipX"] = True
    o = {"name": name, "position": [round(pos[0], 3), round(pos[1], 3)], "components": [c]}
    o.update(extra)
    return o


def _text(name, pos, font, order, color=INK, bold=True, anchor=None):
    """A world text that game code fills in."""
    t = {"type": "TextMesh", "fontSize": font, "color": color, "bold": bold,
         "writtenByGame": True}
    if anchor:
        t["anchor"] = anchor
    return {"name": name, "position": [round(pos[0], 3), round(pos[1], 3)],
            "components": [t, {"type": "MeshRenderer", "sortingOrder": order}]}


def _pop(duration=0.35):
    return {"type": "Animator", "default": {"clip": "scalePop", "duration": duration}}


def passengers():
    return [_sprite(f"Passenger{i}", f"passenger_{i}", (0.56, 0.7), ORDER_PASSENGER)
            for i in range(FIGURES)]


# The panels over the map are drawn this much larger than their parts below: the camera shows
# 20 units of height, and their texts must stay 28 canvas units high.
PANEL_SCALE = 1.4


# On every panel over the map: it goes once the level's outcome is decided, so no bubble shows
# through the end screens.
ENDS_WITH_LEVEL = {"type": "EndsWithLevel"}


def speech_bubble():
    """Cloned on the camera anchor after boarding: the destination. The game centres its
    picture under the progress bar, or lower or to a side where the road ahead of the car, a
    station's sign or another panel would be under it. Wide enough for the longest line
    ("HOSPITAL, PLEASE!") with a margin."""
    return {"name": "SpeechBubble", "scale": PANEL_SCALE,
            "components": [{"type": "DestroyByTime", "time": 2.2}, _pop(), ENDS_WITH_LEVEL],
            "children": [_text("TalkText", (0, 0.12), 0.32, ORDER_PANEL + 1),
                         _sprite("Bubble", "speech_bubble", (4.4, 2.0), ORDER_PANEL)]}


def praise_bubble():
    """Cloned on the passenger getting out; goes with the figure. The game puts it beside the
    station, clear of the road ahead, the car, the fare label over it and the sign, its tail
    (flipped to the right when it stands to the left) pointing back at the figure."""
    return {"name": "PraiseBubble", "scale": PANEL_SCALE, "components": [ENDS_WITH_LEVEL],
            "children": [
        _text("PraiseText", (-0.65, -0.12), 0.32, ORDER_PANEL + 1, anchor="middleLeft"),
        _sprite("Emoji", "emoji_0", (0.6, 0.6), ORDER_PANEL + 1, pos=(-1.15, -0.12)),
        _sprite("Bubble", "speech_bubble", (4.0, 1.8), ORDER_PANEL, flip=True),
    ]}


def call_panel():
    """Cloned on the camera anchor: the next customer calls, low on the screen."""
    return {"name": "CallPanel", "scale": PANEL_SCALE, "components": [
        {"type": "DestroyByTime", "time": 3.0},
        {"type": "Animator", "default": {"clip": "slideIn", "duration": 0.4,
                                         "offset": [0, -3]}}, ENDS_WITH_LEVEL],
            "children": [
                _text("CallText", (-1.25, -4.6), 0.32, ORDER_PANEL + 2, anchor="middleLeft"),
                _sprite("Avatar", "avatar_0", (1.3, 1.3), ORDER_PANEL + 2, pos=(-2.15, -4.6)),
                _sprite("Panel", "panel", (6.6, 1.7), ORDER_PANEL, pos=(0, -4.6)),
            ]}


def fare_label():
    """Cloned on the car: the fare floats up and goes."""
    return {"name": "FareLabel", "components": [
        # A rim of the outline colour: the fare floats over the map.
        {"type": "TextMesh", "fontSize": 0.6, "color": GOLD, "bold": True,
         "outlineWidth": 0.05, "outlineColor": INK, "writtenByGame": True},
        {"type": "MeshRenderer", "sortingOrder": ORDER_FARE}, ENDS_WITH_LEVEL,
        {"type": "MoveUD", "startPos": {"ref": "FareFrom"}, "endPos": {"ref": "FareTo"},
         "speed": 1.1},
        {"type": "DestroyByTime", "time": 1.2}],
            "children": [{"name": "FareFrom", "position": [0, 0.7]},
                         {"name": "FareTo", "position": [0, 2.0]}]}


def money_effect():
    """A coin shower at the kerb, switched on when the fare is paid."""
    return {"name": "MoneyEffect", "active": False, "components": [
        {"type": "ParticleSystem", "sprite": "icon_coin", "count": 14, "lifetime": 0.9,
         "speed": [1.5, 3.5], "size": [0.35, 0.2], "gravity": 4, "direction": 90,
         "spread": 120, "sortingOrder": ORDER_EFFECT}]}


def _kerb(sign):
    """The stop sign beside the waiting passenger: round with a person for a pickup, square
    with a flag for a drop-off, the same shapes as the pads on the road."""
    return _sprite("Kerb", sign, (0.6, 1.2), ORDER_KERB, pos=(0.6, 0.2))


def _placement(point, side):
    """The station at the kerb on side (a unit vector) of a road point; the road relative to it."""
    sx, sy = side
    at = [round(point[0] + sx * KERB, 3), round(point[1] + sy * KERB, 3)]
    road = [round(-sx * KERB, 3), round(-sy * KERB, 3)]
    return at, road


def pickup(name, point=(0, 0), side=(0, 1)):
    at, road = _placement(point, side)
    return {"name": name, "position": at, "components": [
        layers.trigger({"type": "BoxCollider2D", "isTrigger": True, "size": TRIGGER,
                        "offset": road}),
        {"type": "Station",
         "listPassengers": [{"template": f"Passenger{i}"} for i in range(FIGURES)],
         "startPanel": {"template": "SpeechBubble"}}],
            "children": [
                _kerb("stop_pickup"),
                _sprite("Marker", "station_pickup", (1.3, 1.3), ORDER_MARKER, pos=road,
                        children=[_sprite("InnerMarker", "station_pickup_icon", (0.6, 0.6),
                                          ORDER_MARKER + 1)]),
            ]}


def dropoff(name, point=(0, 0), side=(0, 1), call=True):
    """call: the next customer calls 2.7 s after the stop (tag "Destination_Point")."""
    at, road = _placement(point, side)
    effect = money_effect()
    effect["id"] = f"{name}MoneyEffect"
    o = {"name": name, "position": at, "components": [
        layers.trigger({"type": "BoxCollider2D", "isTrigger": True, "size": TRIGGER,
                        "offset": road}),
        {"type": "Station2",
         "listPassengers": [{"template": f"Passenger{i}"} for i in range(FIGURES)],
         "listEmoji": [f"emoji_{i}" for i in range(EMOJI)],
         "endPanel": {"template": "PraiseBubble"},
         "nextCallPanel": {"template": "CallPanel"},
         "moneyEffect": {"ref": effect["id"]},
         "moneyValue": {"template": "FareLabel"},
         "avatarsImg": [f"avatar_{i}" for i in range(FIGURES)]}],
         "children": [
             _kerb("stop_dropoff"),
             effect,
             _sprite("Marker", "station_dropoff", (1.3, 1.3), ORDER_MARKER, pos=road),
         ]}
    if call:
        o["tag"] = CALL_TAG
    return o


def templates():
    return {"version": 1, "templates": [
        *passengers(), speech_bubble(), praise_bubble(), call_panel(), fare_label(),
        pickup("StationPickup"), dropoff("StationDropoff", call=False),
        dropoff("StationDropoffCall"),
    ]}


# Placing stations along a route -------------------------------------------------------------

def _bezier(p, t):
    u = 1 - t
    return tuple(u*u*u*a + 3*u*u*t*b + 3*u*t*t*c + t*t*t*d for a, b, c, d in zip(*p))


def on_path(points, t):
    """(point, left-hand unit normal) at parameter t of a cubic path."""
    a, b = _bezier(points, max(0, t - 0.01)), _bezier(points, min(1, t + 0.01))
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dy) or 1
    return _bezier(points, t), (-dy / n, dx / n)


def route(level_doc):
    """The PathCreator control points of a layout, in driving order."""
    root = level_doc["templates"][0]
    refs = [r["ref"] for c in root["components"] if c["type"] == "Level"
            for r in c["pathCreator"]]
    by_name = {o["name"]: o for o in root["children"]}
    return [next(c for c in by_name[r]["components"] if c["type"] == "PathCreator")["points"]
            for r in refs]
