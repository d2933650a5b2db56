#!/usr/bin/env python3
"""Writes content/: the level layouts (level_00..05.json), the progress bars and the Gameplay scene.

Routes are closed chains of cubic Bezier paths through a few waypoints (Catmull-Rom tangents);
every route starts at the origin heading +x, where the scene parks the car. Each road is one
object whose RoadRenderer draws it along its chain of paths; buildings and trees keep clear of it.
Run from anywhere: python3 tools/content/generate.py [--levels] [--out DIR]
(--levels: only the level layouts, and the scene's list of them; --out: write under DIR instead
of content/, which the check that the committed content is what this writes uses)
"""
import bisect, json, math, os, random

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")

import sys as _sys
_sys.path.insert(0, os.path.join(HERE, "..", "art"))
import cities  # noqa: E402  each city's ground, buildings, trees and landmark
import layers  # noqa: E402

ROAD = [0.27, 0.28, 0.31, 1]
GRASS = [0.42, 0.66, 0.33, 1]


def bezier(p0, c1, c2, p1, t):
    u = 1 - t
    return tuple(u*u*u*a + 3*u*u*t*b + 3*u*t*t*c + t*t*t*d for a, b, c, d in zip(p0, c1, c2, p1))


def chain(waypoints):
    """Closed chain: one cubic per waypoint pair, tangents from the neighbours."""
    n = len(waypoints)
    paths = []
    for i in range(n):
        p0, p1 = waypoints[i], waypoints[(i + 1) % n]
        pm, p2 = waypoints[i - 1], waypoints[(i + 2) % n]
        c1 = (p0[0] + (p1[0] - pm[0]) / 6, p0[1] + (p1[1] - pm[1]) / 6)
        c2 = (p1[0] - (p2[0] - p0[0]) / 6, p1[1] - (p2[1] - p0[1]) / 6)
        paths.append([p0, c1, c2, p1])
    return paths


def samples(path, step):
    """(point, heading degrees) every step units of arc length."""
    fine = [bezier(*path, t / 400) for t in range(401)]
    out, acc, next_at = [], 0.0, step / 2
    for a, b in zip(fine, fine[1:]):
        seg = math.dist(a, b)
        while seg > 0 and acc + seg >= next_at:
            f = (next_at - acc) / seg
            p = (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f)
            out.append((p, math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))))
            next_at += step
        acc += seg
    return out, acc


def sprite(name, pic, pos, size, rot=0, order=0, color=None, **extra):
    c = {"type": "SpriteRenderer", "sprite": pic, "size": list(size), "sortingOrder": order}
    if color:
        c["color"] = color
    o = {"name": name, "position": [round(pos[0], 3), round(pos[1], 3)], "components": [c]}
    if rot:
        o["rotation"] = round(rot, 2)
    o.update(extra)
    return o


def line(name, tag, pic, term, pos, rot, text_id, toward_car):
    """A start or finish line with its caption, the text of a term of content/texts. The caption
    lies below the road and reaches from its line toward the car's start (toward_car: -1 back
    along the road, +1 ahead), so both captions stand in the start screen's picture, clear of
    the city panel; it pops and goes once the car crosses."""
    ahead = math.cos(math.radians(rot)) * toward_car >= 0
    anchor = "middleLeft" if ahead else "middleRight"
    return {
        "name": name, "tag": tag, "position": [round(pos[0], 3), round(pos[1], 3)],
        "rotation": round(rot, 2),
        "components": [layers.trigger({"type": "BoxCollider2D", "isTrigger": True,
                                       "size": [0.5, 1.8]})],
        "children": [
            sprite("Stripe", pic, (0, 0), (1.8, 0.25), rot=90, order=-4),
            # One caption above the other, so long ones (Vietnamese) never overlap.
            {"name": text_id, "position": [round(0.9 * toward_car, 2), -1.2 if ahead else -2.1],
             "rotation": round(-rot, 2),
             "components": [
                 {"type": "TextMesh", "fontSize": 0.6, "bold": True, "outlineWidth": 0.06,
                  "outlineColor": [0.176, 0.188, 0.278, 1], "anchor": anchor},
                 {"type": "LocalizedText", "term": term},
                 {"type": "Animator", "triggers": [
                     {"trigger": "Scale", "clip": "popAway", "duration": 1.2}]}]},
        ],
    }


# The levels themselves are data: tools/content/levels/level_NN.json (see design.py).
# The number of trips of a level is the number of segments of its progress bar.
ROAD_STYLE = {"width": 1.5, "color": ROAD, "border": 0.09, "borderColor": [0.2, 0.21, 0.23, 1],
              "feather": 0.04, "markings": True, "markingColor": [0.93, 0.92, 0.84, 1],
              "markingWidth": 0.08, "dashLength": 0.6, "dashGap": 0.5}


# Loops that path traffic drives, each with a road of its own crossing the route.
CROSSINGS = {}


def road(name, path_names, order=-10, split=False):
    """One road object drawn along a chain of paths by the engine's RoadRenderer. Where roads
    cross, each is split in two renderers: the edges of every road under every surface, so no
    kerb runs across a junction."""
    def renderer(**extra):
        return {"type": "RoadRenderer", "paths": [{"ref": n} for n in path_names], **ROAD_STYLE,
                **extra}
    if not split:
        return {"name": name, "components": [renderer(sortingOrder=order)]}
    return {"name": name, "components": [renderer(sortingOrder=-12, **{"pass": "Edges"}),
                                         renderer(sortingOrder=order, **{"pass": "Surface"})]}


def add_traffic_roads(level_doc):
    """A road of its own under every chain that a level's path cars drive (not already one),
    crossing the route; the route is then split so no kerb runs across a junction."""
    root = level_doc["templates"][0]
    kids = root["children"]
    drawn = [[r["ref"] for r in c["paths"]] for o in kids for c in o.get("components", [])
             if c["type"] == "RoadRenderer"]
    added = False
    for o in list(kids):
        for c in o.get("components", []):
            refs = [r["ref"] for r in c.get("pathCreatorObstacle", [])]
            if refs and refs not in drawn:
                kids.append(road(f"{o['name']}_Road", refs, order=-11, split=True))
                drawn.append(refs)
                added = True
                # Buildings and trees placed before the loop came keep clear of its road.
                points = {k["name"]: k["components"][0]["points"] for k in o.get("children", [])
                          if k.get("components") and k["components"][0]["type"] == "PathCreator"}
                near = [q for r in refs for q, _ in samples(points[r], 1.0)[0]]
                for city in (k for k in kids if k["name"] == "City"):
                    city["children"] = [
                        b for b in city["children"]
                        if min(math.dist(b["position"], q) for q in near) >=
                        (1.7 if b["name"].startswith("Building") else 0.7) + 1.2]
    if added:
        for i, o in enumerate(kids):
            if o["name"] == "Road":
                kids[i] = road("Road", [r["ref"] for r in o["components"][0]["paths"]], split=True)


class Route:
    """Distances along a level's closed chain of paths, where stations, horns and crossings go."""

    def __init__(self, paths, steps=400):
        self.d, self.p = [0.0], [tuple(paths[0][0])]
        for path in paths:
            for k in range(1, steps + 1):
                q = bezier(*path, k / steps)
                self.d.append(self.d[-1] + math.dist(self.p[-1], q))
                self.p.append(q)
        self.length = self.d[-1]

    def at(self, dist):
        """(point, unit heading, unit left normal) at a distance along the route."""
        dist %= self.length
        i = min(max(bisect.bisect_right(self.d, dist), 1), len(self.d) - 1)
        a, b = self.p[i - 1], self.p[i]
        f = (dist - self.d[i - 1]) / ((self.d[i] - self.d[i - 1]) or 1)
        n = math.dist(a, b) or 1
        fw = ((b[0] - a[0]) / n, (b[1] - a[1]) / n)
        return (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f), fw, (-fw[1], fw[0])

    def heading(self, dist):
        _, fw, _ = self.at(dist)
        return math.degrees(math.atan2(fw[1], fw[0]))


STREET_RUN = 5  # how far a stream's street runs on past where its cars appear and are caught
BRIDGE_ORDER = 14  # an overpass: above the player's car (10), below its own traffic (15)
RAIL_STYLE = {"width": 1.2, "color": [0.55, 0.5, 0.44, 1], "border": 0.14,
              "borderColor": [0.36, 0.37, 0.42, 1], "feather": 0.04, "markings": True,
              "markingColor": [0.42, 0.3, 0.2, 1], "markingWidth": 0.95, "dashLength": 0.14,
              "dashGap": 0.3}


def straight(a, b):
    """One straight cubic from a to b."""
    return [a, (a[0] + (b[0] - a[0]) / 3, a[1] + (b[1] - a[1]) / 3),
            (a[0] + 2 * (b[0] - a[0]) / 3, a[1] + 2 * (b[1] - a[1]) / 3), b]


def path_object(name, points):
    return {"name": name, "components": [
        {"type": "PathCreator", "points": [[round(x, 3), round(y, 3)] for x, y in points]}]}


def dress(number, route, design):
    """The level's stations, traffic, streets and horn areas: (objects, points their roads cover,
    covers that buildings keep clear of, whether a street crosses the route)."""
    import stations
    import traffic
    objects, points, covers, crossing = [], [], [], False
    for k, (pick, drop) in enumerate(design.get("trips", [])):
        inside = design.get("inside", ())
        for kind, d in (("pickup", pick), ("dropoff", drop)):
            p, _, left = route.at(d)
            side = left if (kind, k) in inside else (-left[0], -left[1])
            if kind == "pickup":
                objects.append(stations.pickup(f"PickupStation{k + 1}", p, side))
            else:
                # After the last trip of a level nobody is left to pick up.
                trips = len(design["trips"])
                objects.append(stations.dropoff(f"DropoffStation{k + 1}", p, side,
                                                call=trips == 1 or k < trips - 1))
    for k, (d, train) in enumerate(design.get("horns", [])):
        p, _, _ = route.at(d)
        objects.append(traffic.horn(f"{'Train' if train else 'Car'}Horn{k + 1}", p,
                                    route.heading(d), train=train))
    for s in design.get("streams", []):
        name, kind = s["name"], s.get("kind", "cars")
        p, _, _ = route.at(s["d"])
        h = math.radians(s["heading"])
        u = (math.cos(h), math.sin(h))

        def along(t):
            return (p[0] + u[0] * t, p[1] + u[1] * t)
        spawn, end = along(-s["before"]), along(s["after"])
        # The street runs on past both ends, off the screen of a car on the route, so the
        # traffic comes from somewhere and goes somewhere: no block stands over its ends.
        if kind == "train":
            objects.append(traffic.stream(name, spawn, end, kind="train"))
        else:
            cars = traffic.OVERPASS_TEMPLATES if kind == "overpass" else traffic.STREAM_TEMPLATES
            objects.append(traffic.stream(name, spawn, end, cars=cars))
        # In pieces a few units long, as the route is: the road is drawn evenly along each.
        a, b = -s["before"] - STREET_RUN, s["after"] + STREET_RUN
        if u[1] < 0:
            a, b = b, a  # drawn upwards, whichever way its traffic goes
        pieces = max(1, math.ceil(abs(b - a) / 8))
        street_names = []
        for i in range(pieces):
            piece = straight(along(a + (b - a) * i / pieces), along(a + (b - a) * (i + 1) / pieces))
            street_names.append(f"{name}_Street" + (f"{i}" if i else ""))
            objects.append(path_object(street_names[-1], piece))
            points += [q for q, _ in samples(piece, 1.0)[0]]
        street = straight(along(a), along(b))
        style = {**ROAD_STYLE, "paths": [{"ref": n} for n in street_names]}
        if kind == "overpass":
            # The bridge's shadow falls down and to the right, over the road and the car below.
            objects.append(path_object(f"{name}_Shade",
                                       [(x + 0.25, y - 0.3) for x, y in street]))
            objects.append({"name": f"{name}_Shadow", "components": [
                {"type": "RoadRenderer", "paths": [{"ref": f"{name}_Shade"}], "width": 1.5,
                 "color": [0, 0, 0, 0.22], "border": 0, "feather": 0.1, "markings": False,
                 "sortingOrder": BRIDGE_ORDER - 1}]})
            objects.append({"name": f"{name}_Bridge", "components": [
                {"type": "RoadRenderer", **style, "sortingOrder": BRIDGE_ORDER}]})
            continue
        crossing = True
        if kind == "train":
            style.update(RAIL_STYLE)
        objects.append({"name": f"{name}_Road", "components": [
            {"type": "RoadRenderer", **style, "sortingOrder": -12, "pass": "Edges"},
            {"type": "RoadRenderer", **style, "sortingOrder": -11, "pass": "Surface"}]})
    crossings = [s["d"] for s in design.get("streams", []) if s.get("kind") != "overpass"]
    for loop in design.get("loops", []):
        if "around" in loop:
            # A ring through the route: its cars cross it twice a lap, one way then the other.
            d, offset, radius = loop["around"]
            p, _, left = route.at(d)
            centre = (p[0] + left[0] * offset, p[1] + left[1] * offset)
            paths = traffic.circle(centre, radius, clockwise=loop.get("clockwise", False))
        elif "circle" in loop:
            paths = traffic.circle(*loop["circle"], clockwise=loop.get("clockwise", False))
        else:
            paths = chain(loop["points"])
        objects.append(traffic.path_loop(loop["name"], paths, five=loop.get("five", False)))
        ring = [q for path in paths for q, _ in samples(path, 0.1)[0]]
        points += ring[::10]
        # Where the loop crosses the route: runs of route points on the loop's centre line.
        on_ring = PointGrid(ring)
        near = [route.d[i] for i, r in enumerate(route.p) if on_ring.any_within(r, 0.08)]
        for d in near:
            if not crossings or abs(d - crossings[-1]) > 1:
                crossings.append(d)
    for k, (pick, drop) in enumerate(design.get("trips", [])):
        for d in (pick, drop):
            for c in crossings:
                if abs(d - c) < 3.5:
                    print(f"level {number}: a station at {d} is {abs(d - c):.1f} from a crossing")
    if crossings:
        print(f"level {number}: route {route.length:.1f} long, crossings at "
              + ", ".join(f"{c:.1f}" for c in sorted(crossings)))
    return objects, points, covers, crossing


class PointGrid:
    """Points in square cells, for asking quickly whether any lies within a distance."""
    CELL = 3.0

    def __init__(self, points):
        self.cells = {}
        for q in points:
            self.cells.setdefault(self._key(q), []).append(q)

    def _key(self, q):
        return (math.floor(q[0] / self.CELL), math.floor(q[1] / self.CELL))

    def any_within(self, p, dist):
        kx, ky = self._key(p)
        reach = math.ceil(dist / self.CELL)
        return any(math.dist(p, q) < dist
                   for i in range(kx - reach, kx + reach + 1)
                   for j in range(ky - reach, ky + reach + 1)
                   for q in self.cells.get((i, j), ()))


def level(number, waypoints, design=None):
    design = design or {}
    rng = random.Random(1000 + number)
    paths = chain(waypoints)
    route = Route(paths)
    children, road_points = [], []
    xs = [p[0] for p in waypoints]
    ys = [p[1] for p in waypoints]
    lo = (min(xs) - 10, min(ys) - 10)
    hi = (max(xs) + 10, max(ys) + 10)
    # No ground sprite: the camera clears to the grass colour, and a level-sized sprite costs a
    # software-rendered frame some 100 ms of blitting.
    for i, p in enumerate(paths):
        children.append({"name": f"Path{i}", "components": [
            {"type": "PathCreator", "points": [[round(x, 3), round(y, 3)] for x, y in p]}]})
        road_points += [q for q, _ in samples(p, 0.5)[0]]
    dressing, dressed_points, covers, crossed = dress(number, route, design)
    road_points += dressed_points
    crossings = CROSSINGS.get(number, [])
    children.append(road("Road", [f"Path{i}" for i in range(len(paths))],
                         split=bool(crossings) or crossed))
    for k, loop in enumerate(crossings):
        names = []
        for i, p in enumerate(chain(loop)):
            names.append(f"CrossPath{k}_{i}")
            children.append({"name": names[-1], "components": [
                {"type": "PathCreator", "points": [[round(x, 3), round(y, 3)] for x, y in p]}]})
            road_points += [q for q, _ in samples(p, 1.0)[0]]
        # The route keeps its markings across the junction: this surface lies under it.
        children.append(road(f"CrossRoad{k}", names, order=-11, split=True))
    start = design.get("start", 4.5)
    finish = design.get("finish")
    if finish is None:
        last, _ = samples(paths[-1], 1.0)
        fp, fh = last[len(last) // 2]
    else:
        fp, fh = route.at(finish)[0], route.heading(finish)
    children.append(line("StartLine", "Start_Point", "line_start", "START", route.at(start)[0],
                         route.heading(start), "StartText", -1))
    children.append(line("FinishLine", "Finish_Point", "line_finish", "FINISH", fp, fh,
                         "FinishText", 1))
    children += dressing
    if design.get("hint"):
        # The first lesson, on the camera anchor under the car's road ahead.
        children.append({"name": "DriveHint", "components": [
            {"type": "TextMesh", "fontSize": 0.7, "bold": True, "color": [1, 1, 1, 1],
             "outlineWidth": 0.06, "outlineColor": [0.176, 0.188, 0.278, 1]},
            {"type": "MeshRenderer", "sortingOrder": 40},
            {"type": "LocalizedText", "term": "HOLD_TO_DRIVE"},
            {"type": "DriveHint"}]})
    city = {"name": "City", "children": []}
    near = PointGrid(road_points)
    placed = [(q, 1.7) for q in covers]
    look = cities.city_of(number)
    # The city's landmark (and its water) near the start, where the start screen shows them;
    # drawn from a random stream of their own, so the rest of the map stays as it was.
    spots = random.Random(5000 + number)
    wanted = [(look["landmark"], (5, 5), 2.7)] + ([("pond", (6, 3.75), 3.1)] if look["water"] else [])
    for pic, size, r in wanted:
        for _ in range(2000):
            spread = 6 + _ / 100
            p = (spots.uniform(-spread, spread + 8), spots.uniform(-spread, spread))
            if near.any_within(p, r + 1.2):
                continue
            if any(math.dist(p, q) < r + rr + 0.3 for q, rr in placed):
                continue
            placed.append((p, r))
            city["children"].append(sprite(pic.capitalize().replace("_", ""), pic, p, size,
                                           order=-2))
            break
    tries = 0
    # Dense enough that every screen of the drive shows a city: one building or tree for
    # every 14 square units of the map that no road takes.
    area = (hi[0] - lo[0]) * (hi[1] - lo[1])
    count = max(26, int(area / 14)) + len(placed)
    while len(placed) < count and tries < 30 * count:
        tries += 1
        p = (rng.uniform(lo[0] + 2, hi[0] - 2), rng.uniform(lo[1] + 2, hi[1] - 2))
        big = rng.random() < 0.6
        r = 1.7 if big else 0.7
        if near.any_within(p, r + 1.2):
            continue
        if any(math.dist(p, q) < r + rr + 0.3 for q, rr in placed):
            continue
        placed.append((p, r))
        if big:
            city["children"].append(sprite(f"Building{len(placed)}",
                                           look["buildings"][rng.randint(1, 6) % 3], p, (3, 3),
                                           order=-2))
        else:
            trees = look["trees"]
            city["children"].append(sprite(f"Tree{len(placed)}", trees[rng.randint(1, 3) % len(trees)], p,
                                           (1.3, 1.3), order=-1))
    children.append(city)
    root = {"name": f"Level{number:02d}", "components": [
        {"type": "CityGround", "color": look["ground"]}, {
        "type": "Level",
        "pathCreator": [{"ref": f"Path{i}"} for i in range(len(paths))],
        "startTextAnm": {"ref": "StartText"},
        "finishTextAnm": {"ref": "FinishText"}}], "children": children}
    return {"version": 1, "templates": [root]}


BAR_TEXT = [0.18, 0.19, 0.28, 1]
BAR_SEGMENT = [0.85, 0.85, 0.85, 1]
# Level numbers are written at fontSize 120 on objects scaled 0.004 (0.48 units a line); "End"
# at 80 (0.32 units) still fits the box.
BAR_TEXT_SCALE = 0.004
BAR_NUMBER_SIZE = 120


def progress_bars():
    """Layouts 0 to 4 with 1 to 5 trip segments between the two level boxes."""
    bars = []
    for k in range(5):
        segments = k + 1
        width, box = 0.9, 0.8
        total = segments * width + 2 * box
        x0 = -total / 2

        def level_box(name, text, x):
            label = {"name": text, "id": text, "scale": BAR_TEXT_SCALE, "components": [
                {"type": "TextMesh", "fontSize": BAR_NUMBER_SIZE, "bold": True,
                 "color": BAR_TEXT, "writtenByGame": True},
                {"type": "MeshRenderer", "sortingOrder": 31}]}
            return sprite(name, "bar_box", (x, 0), (box, box), order=30, id=name,
                          children=[label])

        kids = [level_box("CurLevelBox", "CurLevelText", x0 + box / 2)]
        for s in range(segments):
            kids.append(sprite(f"Segment{s}", "bar_segment",
                               (x0 + box + width * s + width / 2, 0), (width * 0.9, 0.3),
                               order=30, color=BAR_SEGMENT, id=f"Segment{s}",
                               children=[sprite("Done", "bar_tick", (0, 0), (0.3, 0.3), order=31,
                                                active=False)]))
            # The stations' emphasis: a short pulse, drawn only.
            kids[-1]["components"].append({"type": "Animator", "triggers": [
                {"trigger": "Scale", "clip": "pulse", "duration": 0.5, "amount": 0.25}]})
        kids.append(level_box("NextLevelBox", "NextLevelText", x0 + total - box / 2))
        bars.append({"name": f"ProgressBar{k}", "scale": 0, "components": [
            {"type": "Animator", "default": {"clip": "pulse", "duration": 1.2, "amount": 0.04,
                                             "loop": True}},
            {"type": "ProgressBar", "curLevelText": {"ref": "CurLevelText"},
             "NextLevelText": {"ref": "NextLevelText"}, "curLevelBox": {"ref": "CurLevelBox"},
             "nextLevelBox": {"ref": "NextLevelBox"},
             "listProgress": [{"ref": f"Segment{s}"} for s in range(segments)]}],
                     "children": kids})
    return {"version": 1, "templates": bars}


def read(rel):
    with open(os.path.join(CONTENT, rel), encoding="utf-8") as f:
        return json.load(f)


def write(rel, doc):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    import sys
    args = sys.argv[1:]
    if "--out" in args:
        i = args.index("--out")
        if i + 1 >= len(args):
            sys.exit("generate.py: --out needs a folder")
        CONTENT = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    unknown = [a for a in args if a != "--levels"]
    if unknown:
        sys.exit(f"generate.py: unknown argument {unknown[0]} (use [--levels] [--out DIR])")
    sys.path.insert(0, HERE)
    import scene
    import stations
    import traffic
    import design
    try:
        designs = [design.load(n) for n in range(design.count())]
    except design.DesignError as e:
        sys.exit(f"generate.py: {e}")
    for d in designs:
        n = d["level"]
        doc = level(n, *design.layout(d))
        add_traffic_roads(doc)
        write(f"levels/level_{n:02d}.json", doc)
    if "--levels" in args:
        # Only the levels: the scene keeps everything else and takes the new list of levels.
        scene_doc = read("scenes/Gameplay.json")
        for o in scene_doc["objects"]:
            for c in o.get("components", []):
                if c["type"] == "LevelController":
                    c["listLevels"] = [{"template": f"Level{n:02d}"} for n in range(len(designs))]
        write("scenes/Gameplay.json", scene_doc)
        sys.exit(0)
    write("templates/progress_bars.json", progress_bars())
    write("templates/stations.json", stations.templates())
    write("templates/traffic.json", traffic.templates())
    write("scenes/Gameplay.json", scene.gameplay(len(designs)))
    write("templates/effects.json", scene.effects())
