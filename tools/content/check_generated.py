#!/usr/bin/env python3
"""Fails when content/ is not what tools/content/generate.py writes: regenerates everything into
a temporary folder and compares each file it writes with the committed one (JSON by value, so
the order of keys does not count; anything else byte for byte). A level file under content/levels/
that the generator no longer writes counts as a difference too.
Run from anywhere: python3 tools/content/check_generated.py"""
import json, os, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))


def first_difference(a, b, pointer=""):
    """The JSON pointer of the first place where a and b differ, or None."""
    if type(a) is not type(b):
        return pointer or "/"
    if isinstance(a, dict):
        for k in sorted(set(a) | set(b)):
            if k not in a or k not in b:
                return f"{pointer}/{k}"
            d = first_difference(a[k], b[k], f"{pointer}/{k}")
            if d is not None:
                return d
        return None
    if isinstance(a, list):
        for i, (x, y) in enumerate(zip(a, b)):
            d = first_difference(x, y, f"{pointer}/{i}")
            if d is not None:
                return d
        return f"{pointer}/{min(len(a), len(b))}" if len(a) != len(b) else None
    return None if a == b else (pointer or "/")


def compare(rel, made, committed):
    """A line saying how the committed file differs from the one made, or None."""
    if not os.path.exists(committed):
        return f"{rel}: not committed"
    if rel.endswith(".json"):
        with open(made, encoding="utf-8") as f, open(committed, encoding="utf-8") as g:
            try:
                mine, theirs = json.load(f), json.load(g)
            except json.JSONDecodeError as e:
                return f"{rel}: committed file is not JSON ({e})"
        d = first_difference(mine, theirs)
        return None if d is None else f"{rel}: differs at {d}"
    with open(made, "rb") as f, open(committed, "rb") as g:
        return None if f.read() == g.read() else f"{rel}: differs"


def main():
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    with tempfile.TemporaryDirectory() as out:
        r = subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--out", out],
                           capture_output=True, text=True, env=env)
        if r.returncode:
            sys.exit(f"check_generated: generate.py failed: {r.stderr.strip()}")
        problems, made = [], set()
        for root, _, files in os.walk(out):
            for name in sorted(files):
                rel = os.path.relpath(os.path.join(root, name), out)
                made.add(rel)
                p = compare(rel, os.path.join(root, name), os.path.join(CONTENT, rel))
                if p:
                    problems.append(p)
        levels = os.path.join(CONTENT, "levels")
        for name in sorted(os.listdir(levels)) if os.path.isdir(levels) else []:
            rel = os.path.join("levels", name)
            if rel not in made:
                problems.append(f"{rel}: committed but no longer generated")
    for p in sorted(problems):
        print(p)
    if problems:
        print("content/ is not what tools/content/generate.py writes: change the generator (or "
              "its level designs) and run it, then commit what it wrote")
        return 1
    print(f"content/ matches the generator: {len(made)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
