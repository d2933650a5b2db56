"""Level designs: the hand-editable files tools/content/levels/level_NN.json that generate.py
turns into content/levels/level_NN.json.

A design says where things are along the level's route; distances are in world units along the
route from the car's start at the origin (the car drives at most 7.5 units a second):

    {"level": 7, "city": "LOS ANGELES",
     "route": [[0, 0], [30, 0], ...],         closed loop of waypoints, the first at the origin,
                                              the second straight to its right (+x)
     "start": 4.5,                            the start line (optional, 4.5)
     "trips": [{"pickup": 12, "dropoff": 40}, ...],
     "streams": [{"name": "Avenue", "at": 19, "heading": 90, "before": 11, "after": 11,
                  "kind": "cars" | "train" | "overpass"}],
     "loops": [{"name": "Ring", "cars": 3 | 5,
                "around": {"at": 61, "offset": 0, "radius": 3.6}      a ring through the route
                | "circle": {"centre": [3, 7.5], "radius": 3.3}     a ring anywhere
                | "points": [[x, y], ...]}],                        a closed chain
     "horns": [{"at": 55, "kind": "car" | "train"}],
     "hint": true,                            "HOLD TO DRIVE" / "RELEASE TO BRAKE" until done once
     "finish": 72.5}

A stream runs straight through the route point at "at" in the direction "heading" (degrees,
0 = +x, 90 = +y): its cars appear "before" units back along that line and are caught "after"
units beyond it. Names must be unique within a level. The number of trips must match the
level's progress bar (see BAR_LAYOUT). tools/level-preview draws a design.
"""
import json, os

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "levels")
CITIES = ["LONDON", "LOS ANGELES", "TOKYO", "SYDNEY", "NEW YORK", "BANGKOK", "MADRID", "DUBAI",
          "SAI GON", "MILAN"]
KINDS = ("cars", "train", "overpass")


def bar_layout(level):
    """The progress-bar layout of a level: it has this many trips plus one."""
    if level <= 0:
        return None
    if level == 1:
        return 0
    if level in (2, 3, 4, 6, 7, 16, 19, 20):
        return 1
    if level in (5, 8, 9, 10, 12, 13, 14, 17, 18, 21, 22, 23, 26, 27, 29, 30, 31, 35, 36, 37,
                 39, 40):
        return 2
    if level in (11, 15, 24, 25, 28, 32, 33, 34, 38) or 41 <= level <= 48:
        return 3
    return 4


def city(level):
    return CITIES[min((level - 1) // 5, 9)] if level >= 1 else None


class DesignError(ValueError):
    pass


def path(level):
    return os.path.join(FOLDER, f"level_{level:02d}.json")


def count():
    """How many levels there are designs for (0 to count - 1, none missing)."""
    n = 0
    while os.path.exists(path(n)):
        n += 1
    return n


def _need(cond, where, what):
    if not cond:
        raise DesignError(f"{where}: {what}")


def _number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _point(v):
    return isinstance(v, list) and len(v) == 2 and all(_number(x) for x in v)


def load(level):
    """The design of a level, checked; DesignError names the file and what is wrong."""
    where = os.path.relpath(path(level))
    try:
        with open(path(level), encoding="utf-8") as f:
            d = json.load(f)
    except OSError as e:
        raise DesignError(f"{where}: {e.strerror}") from None
    except json.JSONDecodeError as e:
        raise DesignError(f"{where}: line {e.lineno} column {e.colno}: {e.msg}") from None
    _need(isinstance(d, dict), where, "expected an object")
    known = {"level", "city", "route", "start", "trips", "streams", "loops", "horns", "hint",
             "finish"}
    for k in d:
        _need(k in known, where, f"unknown key {k!r}")
    _need(d.get("level") == level, where, f'"level" must be {level}')
    if level >= 1:
        _need(d.get("city") == city(level), where, f'"city" of level {level} is {city(level)!r}')
    route = d.get("route")
    _need(isinstance(route, list) and len(route) >= 4 and all(_point(p) for p in route), where,
          '"route" must list at least 4 [x, y] waypoints')
    _need(route[0] == [0, 0] and route[1][1] == 0 and route[1][0] > 0, where,
          '"route" starts at [0, 0] heading +x (the second waypoint is [x, 0], x > 0)')
    names = set()
    for i, t in enumerate(d.get("trips", [])):
        _need(isinstance(t, dict) and _number(t.get("pickup")) and _number(t.get("dropoff"))
              and t["pickup"] < t["dropoff"], f"{where}: trips[{i}]",
              'expected {"pickup": D, "dropoff": D} with the pickup first')
    layout = bar_layout(level)
    if layout is not None:
        _need(len(d.get("trips", [])) == layout + 1, where,
              f"level {level} has progress-bar layout {layout}: {layout + 1} trips")
    for i, s in enumerate(d.get("streams", [])):
        w = f"{where}: streams[{i}]"
        _need(isinstance(s, dict) and all(_number(s.get(k)) for k in
                                          ("at", "heading", "before", "after")), w,
              'expected "name", "at", "heading", "before", "after"')
        _need(s.get("kind", "cars") in KINDS, w, f'"kind" is one of {", ".join(KINDS)}')
        _need(isinstance(s.get("name"), str) and s["name"] not in names, w, "a unique name")
        names.add(s["name"])
    for i, lp in enumerate(d.get("loops", [])):
        w = f"{where}: loops[{i}]"
        _need(isinstance(lp, dict) and isinstance(lp.get("name"), str)
              and lp["name"] not in names, w, "a unique name")
        names.add(lp["name"])
        _need(lp.get("cars", 3) in (3, 5), w, '"cars" is 3 or 5')
        shapes = [k for k in ("around", "circle", "points") if k in lp]
        _need(len(shapes) == 1, w, 'one of "around", "circle" or "points"')
    for i, h in enumerate(d.get("horns", [])):
        _need(isinstance(h, dict) and _number(h.get("at")) and h.get("kind", "car") in
              ("car", "train"), f"{where}: horns[{i}]", 'expected {"at": D, "kind": "car"|"train"}')
    if d.get("trips"):
        _need(_number(d.get("finish")) and d["finish"] > d["trips"][-1]["dropoff"], where,
              '"finish" comes after the last drop-off')
    return d


def layout(d):
    """(waypoints, the generator's layout dict) of a design."""
    waypoints = [tuple(p) for p in d["route"]]
    out = {}
    if "start" in d:
        out["start"] = d["start"]
    if "finish" in d:
        out["finish"] = d["finish"]
    out["trips"] = [(t["pickup"], t["dropoff"]) for t in d.get("trips", [])]
    out["streams"] = [dict(name=s["name"], d=s["at"], heading=s["heading"], before=s["before"],
                           after=s["after"], kind=s.get("kind", "cars"))
                      for s in d.get("streams", [])]
    loops = []
    for lp in d.get("loops", []):
        e = dict(name=lp["name"], five=lp.get("cars", 3) == 5)
        if "around" in lp:
            a = lp["around"]
            e["around"] = (a["at"], a.get("offset", 0), a["radius"])
        elif "circle" in lp:
            e["circle"] = (tuple(lp["circle"]["centre"]), lp["circle"]["radius"])
        else:
            e["points"] = [tuple(p) for p in lp["points"]]
        loops.append(e)
    out["loops"] = loops
    out["horns"] = [(h["at"], h.get("kind", "car") == "train") for h in d.get("horns", [])]
    out["hint"] = bool(d.get("hint"))
    return waypoints, out


def dumps(d):
    """A design as text: one key a line, one waypoint, trip, stream, loop or horn a line."""
    def one(v):
        return json.dumps(v, ensure_ascii=False)
    lines = []
    for k, v in d.items():
        if isinstance(v, list) and v and k != "route":
            inner = ",\n".join("  " + one(x) for x in v)
            lines.append(f' "{k}": [\n{inner}\n ]')
        elif k == "route":
            rows = [", ".join(one(p) for p in v[i:i + 6]) for i in range(0, len(v), 6)]
            lines.append(f' "{k}": [\n' + ",\n".join("  " + r for r in rows) + "\n ]")
        else:
            lines.append(f' "{k}": {one(v)}')
    return "{\n" + ",\n".join(lines) + "\n}\n"


def save(d):
    with open(path(d["level"]), "w", encoding="utf-8") as f:
        f.write(dumps(d))
