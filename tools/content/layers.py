"""Which colliders meet: each collider's category and the categories it meets (its mask). Two
colliders meet only when each one's category is in the other's mask, so the physics never looks
at a pair that no script listens to (a car crossing a station, two cars of the traffic).

The player's car keeps the default filter: category 1, meeting everything.
"""
PLAYER = 1
TRIGGER = 2      # stations, start and finish lines, horn areas: only the player's car meets them
PATH_CAR = 4     # cars driving a chain: only the player's car hits them
STREAM_CAR = 8   # stream cars and trains: hit by the player's car, caught by an end trigger
CATCHER = 16     # a stream's end trigger: catches what its streams send


def filtered(collider, category, mask):
    """The collider component with its filter."""
    collider["categoryBits"] = category
    collider["maskBits"] = mask
    return collider


def trigger(collider):
    return filtered(collider, TRIGGER, PLAYER)


def path_car(collider):
    return filtered(collider, PATH_CAR, PLAYER)


def stream_car(collider):
    return filtered(collider, STREAM_CAR, PLAYER | CATCHER)


def catcher(collider):
    return filtered(collider, CATCHER, STREAM_CAR)
