#!/usr/bin/env python3
"""A picture of a whole level from high above, for checking a layout by eye.

    python3 tools/levels/overview.py LEVEL OUT.png [--frame F] [--size S]

Runs the game headless on a copy of content/ whose camera looks at the level's middle from
far enough to show all of it (orthographic size S, default: the level's extent) and whose
screens are switched off; F (default 1) is the frame shown, so traffic can be seen under way.
"""
import argparse, json, os, shutil, subprocess, sys, tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("level", type=int)
    ap.add_argument("out")
    ap.add_argument("--frame", type=int, default=1)
    ap.add_argument("--size", type=float)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "farelane"))
    a = ap.parse_args()
    sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
    import generate
    pts = generate.LEVELS[a.level]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    centre = ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2)
    size = a.size or max((max(ys) - min(ys)) / 2 + 8, ((max(xs) - min(xs)) / 2 + 8) * 16 / 9)
    with tempfile.TemporaryDirectory() as tmp:
        content = os.path.join(tmp, "content")
        shutil.copytree(os.path.join(ROOT, "content"), content)
        scene_path = os.path.join(content, "scenes", "Gameplay.json")
        with open(scene_path, encoding="utf-8") as f:
            scene = json.load(f)
        for o in scene["objects"]:
            if o["name"] == "Main Camera":
                o["position"] = [centre[0], centre[1], -10]
                for c in o["components"]:
                    if c["type"] == "Camera":
                        c["orthographicSize"] = size
            if o["name"] in ("Canvas", "BlockingCanvas"):
                o["active"] = False
        with open(scene_path, "w", encoding="utf-8") as f:
            json.dump(scene, f)
        prefs = os.path.join(tmp, "prefs.db")
        r = subprocess.run([a.binary, "--headless", "--content", content, "--prefs", prefs,
                            "--set", f"Level={a.level}",
                            "--screenshot", a.out, "--at-frame", str(a.frame)],
                           capture_output=True, text=True)
        if r.returncode:
            sys.exit(r.stderr)


if __name__ == "__main__":
    main()
