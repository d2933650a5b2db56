"""Traffic for the level layouts: the car templates (content/templates/traffic.json) and the
spawner objects a level places.

Stream traffic (SpawningPoint + EndPoint, SpawningPoint2 + EndPoint2) crosses the route in a
straight line: each spawner sends one car at a time from its spawn point to itself, where its
own trigger catches the car and sends the next. Path traffic (HardObstacle, HardObstacle2)
creates 3 or 5 cars 1.55 s apart that drive a closed chain of Bezier paths at 3.4 units a second.
Overpass cars (OVERPASS_TEMPLATES) are a stream drawn above the player's car and tagged
"Obstacle_Inv": recycled like the others, never a crash. Horn areas sound a horn as the player's
car drives in.

In a level generator:
    import traffic
    children.append(traffic.stream("CarsA", start=(9, -9), end=(9, 6)))
    children.append(traffic.stream("TrainA", start=(32, 10), end=(10, 10), kind="train"))
    children.append(traffic.path_loop("RingA", traffic.circle((-12, 10), 5)))
    children.append(traffic.path_loop("RingB", traffic.circle((6, 20), 5), five=True))
    children.append(traffic.horn("HornA", (4, 0), 0))
Every name must be unique within the level (ids are made from it).
"""
import math

import layers

# Vehicles face +x; sizes in world units (100 art pixels a unit).
CAR_ORDER = 6  # above the road and the city, below the player's car (10)
STREAM_CARS = [f"traffic_{n}" for n in range(1, 7)] + ["bus"]
PATH_CARS = [f"traffic_{n}" for n in range(1, 7)]
SIZES = {"bus": (2.56, 0.8), "train_engine": (2.56, 0.72), "train_wagon": (2.56, 0.72)}
CAR_SIZE = (1.28, 0.64)
WAGONS = 2
OVERPASS_ORDER = 15  # overpass traffic: above the player's car and its bridge (14)
# Stream end triggers: big enough that a gliding car cannot pass it between two steps.
TRIGGER = (1.5, 1.5)


def _name(sprite):
    return "".join(p.capitalize() for p in sprite.split("_"))


def _sprite(pic, order=CAR_ORDER, size=None):
    return {"type": "SpriteRenderer", "sprite": pic, "size": list(size or SIZES.get(pic, CAR_SIZE)),
            "sortingOrder": order}


def _box(size, offset=None, trigger=False):
    c = {"type": "BoxCollider2D", "size": [round(v, 3) for v in size]}
    if offset:
        c["offset"] = [round(v, 3) for v in offset]
    if trigger:
        c["isTrigger"] = True
    return c


def stream_car(pic):
    """A car of SpawningPoint: the collider on the root, tagged "Obstacle" (EndPoint catches it,
    the player's car crashes into it); the crash fades the root's sprite."""
    w, h = SIZES.get(pic, CAR_SIZE)
    return {"name": "Stream" + _name(pic), "tag": "Obstacle",
            "components": [_sprite(pic), layers.stream_car(_box((w - 0.08, h - 0.08)))]}


def train():
    """The car of SpawningPoint2: a locomotive (the root, tagged "Obstacle", its collider over
    the whole train) pulling wagons; the "Car_Destroy" child at the nose is what EndPoint2
    catches, so the train goes when its nose reaches the end trigger."""
    w, h = SIZES["train_engine"]
    length = w * (1 + WAGONS)
    kids = [{"name": f"Wagon{i}", "position": [-w * i, 0],
             "components": [_sprite("train_wagon", CAR_ORDER - 1)]} for i in range(1, WAGONS + 1)]
    kids.append({"name": "CarDestroy", "tag": "Car_Destroy", "position": [w / 2 - 0.2, 0],
                 "components": [layers.stream_car(_box((0.3, h - 0.1)))]})
    return {"name": "Train", "tag": "Obstacle",
            "components": [_sprite("train_engine"),
                           layers.stream_car(_box((length - 0.1, h - 0.08),
                                                  offset=(-(length - w) / 2, 0)))],
            "children": kids}


def overpass_car(pic):
    """A car of an overpass stream: drawn above the player's car and tagged "Obstacle_Inv", so
    its EndPoint recycles it and the player's car passes underneath it without a crash."""
    w, h = SIZES.get(pic, CAR_SIZE)
    return {"name": "Overpass" + _name(pic), "tag": "Obstacle_Inv",
            "components": [_sprite(pic, OVERPASS_ORDER),
                           layers.stream_car(_box((w - 0.08, h - 0.08)))]}


def path_car(pic):
    """A car of HardObstacle / HardObstacle2: ObstacleMove on the root, the picture turning
    with the road one level down, and the collider tagged "Obstacle_AI" with the sprite two
    levels down (a crash fades that sprite and stops the ObstacleMove two levels up)."""
    w, h = SIZES.get(pic, CAR_SIZE)
    return {"name": "Path" + _name(pic),
            "components": [{"type": "ObstacleMove", "spriteTransform": {"ref": "Body"}}],
            "children": [{"name": "Body", "children": [
                {"name": "Car", "tag": "Obstacle_AI",
                 "components": [_sprite(pic), layers.path_car(_box((w - 0.08, h - 0.08)))]}]}]}


def templates():
    cars = ([stream_car(p) for p in STREAM_CARS] + [train()] + [path_car(p) for p in PATH_CARS]
            + [overpass_car(p) for p in PATH_CARS])
    return {"version": 1, "templates": cars}


STREAM_TEMPLATES = ["Stream" + _name(p) for p in STREAM_CARS]
PATH_TEMPLATES = ["Path" + _name(p) for p in PATH_CARS]
# Cars only, no bus: a short street's covered ends hide a car-sized body.
CAR_TEMPLATES = ["Stream" + _name(p) for p in PATH_CARS]
OVERPASS_TEMPLATES = ["Overpass" + _name(p) for p in PATH_CARS]


def _r(v):
    return round(v, 3)


def stream(name, start, end, kind="cars", cars=None, trigger=TRIGGER):
    """A stream spawner: cars appear at start facing end and glide to end (2.5 s; a train 5 s),
    where the spawner's own trigger catches them. Put start off screen and end off the route,
    clear of every other stream's line: any stream car entering this trigger is caught here."""
    heading = math.degrees(math.atan2(end[1] - start[1], end[0] - start[0]))
    length = math.dist(start, end)
    if length <= max(trigger) + 1:
        raise ValueError(f"{name}: the spawn point must lie outside the end trigger")
    train_kind = kind == "train"
    spawn_id = f"{name}_SpawnPoint"
    spawner = "SpawningPoint2" if train_kind else "SpawningPoint"
    listed = ["Train"] if train_kind else (cars or STREAM_TEMPLATES)
    return {
        "name": name, "position": [_r(end[0]), _r(end[1])], "rotation": _r(heading),
        "components": [
            {"type": spawner, "listObstacles": [{"template": t} for t in listed],
             "spawnPoint": {"ref": spawn_id}},
            {"type": "EndPoint2" if train_kind else "EndPoint"},
            layers.catcher(_box(trigger, trigger=True)),
        ],
        # Local -x is back along the line, so the spawn point's world rotation is the heading.
        "children": [{"name": spawn_id, "position": [_r(-length), 0]}],
    }


def circle(center, radius, clockwise=False):
    """A closed loop of four cubic Beziers, starting east of the centre."""
    k = 0.5523 * radius
    cx, cy = center
    s = -1 if clockwise else 1
    pts = [(cx + radius, cy), (cx, cy + s * radius), (cx - radius, cy), (cx, cy - s * radius)]
    tangents = [(0, s * k), (-k, 0), (0, -s * k), (k, 0)]
    paths = []
    for i in range(4):
        a, b = pts[i], pts[(i + 1) % 4]
        ta, tb = tangents[i], tangents[(i + 1) % 4]
        paths.append([a, (a[0] + ta[0], a[1] + ta[1]), (b[0] - tb[0], b[1] - tb[1]), b])
    return paths


def path_loop(name, paths, five=False, cars=None):
    """A path spawner: 3 cars (HardObstacle) or 5 (five=True, HardObstacle2), 1.55 s apart
    (5.27 units at 3.4 units a second), driving the chain `paths` (lists of 4 points: anchor,
    control, control, anchor, in layout coordinates) lap after lap. Cars appear at the chain's
    start. Make the chain longer than the cars' spacing times their number."""
    spawn_id = f"{name}_SpawnPoint"
    kids = [{"name": spawn_id,
             "position": [_r(paths[0][0][0]), _r(paths[0][0][1])]}]
    for i, p in enumerate(paths):
        kids.append({"name": f"{name}_Path{i}", "components": [
            {"type": "PathCreator", "points": [[_r(x), _r(y)] for x, y in p]}]})
    return {
        "name": name,
        "components": [{
            "type": "HardObstacle2" if five else "HardObstacle",
            "listObstaclesAI": [{"template": t} for t in (cars or PATH_TEMPLATES)],
            "spawnPoint": {"ref": spawn_id},
            "pathCreatorObstacle": [{"ref": f"{name}_Path{i}"} for i in range(len(paths))],
        }],
        "children": kids,
    }


def horn(name, point, heading, train=False):
    """A horn area across the road at point (heading in degrees along the road): the player's car
    sounds "car_horn" (tag "Car_Horn") or "train_horn" (train=True, "Train_Horn") on entering."""
    return {"name": name, "tag": "Train_Horn" if train else "Car_Horn",
            "position": [_r(point[0]), _r(point[1])], "rotation": _r(heading),
            "components": [layers.trigger(_box((0.5, 1.8), trigger=True))]}
