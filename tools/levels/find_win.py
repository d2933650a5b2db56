#!/usr/bin/env python3
"""Finds an input script that wins a level by playing it headless, and measures how much slack
each of its moments has.

    python3 tools/levels/find_win.py LEVEL [--out FILE] [--slack 0.3] [--jobs 6]
    python3 tools/levels/find_win.py LEVEL --check FILE

A script taps the play area at 1.0 s and holds from 1.3 s; after that it only lets go and holds
again. The search is greedy with backing up: hold; on a crash, try letting go 0.3 to 3.5 s
before it for 0.4 to 4 s, keep a choice whose neighbours in that grid get past the crash too,
and go on to the next crash. Every script is played three times, as it is and with everything
from the first hold on 0.3 s earlier and later, and only passes if all three do: so each
crossing is passed with time to spare, as a player's reaction needs, not by a hair.

A run is won when "Victory" shows ("EndGame" at the last level) with no crash before. Each run
starts from a fresh store at that level (--set Level=N: the first-start seeding runs first, so
the level given stands), with the default seed.

--check FILE plays a committed script; both modes end by printing, for every let-go and hold,
the window of times (all other moments kept) in which the script still wins.
"""
import argparse, concurrent.futures, json, os, subprocess, sys, tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TAP, HOLD = 1.0, 1.3
MIN_GAP = 0.4  # no two moments of a script closer than this
SHIFT = 0.3  # how early or late a player may be at every moment


class Outcome:
    def __init__(self, victory, crash, progress, fares, money, end):
        self.victory, self.crash, self.progress = victory, crash, progress
        self.fares, self.money, self.end = fares, money, end

    def __repr__(self):
        what = "victory" if self.victory else f"crash at {self.crash:.2f} s" if self.crash else \
            "neither"
        return f"{what}, {self.progress:.1f} units, fares {self.fares}, money {self.money}"


def script(events, hold=HOLD, tap=TAP):
    """events: [(t, hold)] after the first hold."""
    items = [{"t": round(tap, 3), "tap": "TapToStart"}, {"t": round(hold, 3), "hold": True}]
    items += [{"t": round(t, 3), "hold": h} for t, h in events]
    return items


WON = ("Victory", "EndGame")


def end_screen(level):
    """The last level ends on "EndGame", every other on "Victory"."""
    with open(os.path.join(ROOT, "content", "scenes", "Gameplay.json"), encoding="utf-8") as f:
        scene = json.load(f)
    count = next(len(c["listLevels"]) for o in scene["objects"] for c in o.get("components", [])
                 if c["type"] == "LevelController")
    return "EndGame" if level >= count - 1 else "Victory"


def play(level, events, binary, seconds=120, seed=None, hold=HOLD, tap=TAP):
    with tempfile.TemporaryDirectory() as tmp:
        inp, trace, prefs = (os.path.join(tmp, n) for n in ("in.json", "t.jsonl", "p.db"))
        with open(inp, "w") as f:
            json.dump(script(events, hold, tap), f)
        cmd = [binary, "--headless", "--prefs", prefs, "--set", f"Level={level}", "--input", inp,
               "--trace", trace, "--trace-car",
               "--until", f"screen:{end_screen(level)}", "--seconds", str(seconds)]
        if seed is not None:
            cmd += ["--seed", str(seed)]
        r = subprocess.run(cmd, capture_output=True, text=True)
        if r.returncode:
            sys.exit(f"{' '.join(cmd)}: {r.stderr}")
        victory, crash, progress, fares, money = False, None, 0.0, [], 0
        last = None
        with open(trace) as f:
            for line in f:
                e = json.loads(line)
                k = e["kind"]
                if k == "car" and crash is None:
                    if last is None or e["iPath"] != last[0]:
                        progress += e["distance"]
                    else:
                        progress += max(0.0, e["distance"] - last[1])
                    last = (e["iPath"], e["distance"])
                elif k == "sound" and e.get("op") == "play" and e.get("name") == "carcrash":
                    crash = crash or e["t"]
                elif k == "screen" and e.get("op") == "show" and e.get("name") in WON:
                    victory = not crash
                elif k == "text" and e.get("object") == "FareLabel":
                    fares.append(int(e["value"][1:]))
                elif k == "prefs" and e.get("key") == "Money":
                    money = e["value"]
        return Outcome(victory, crash, progress, fares, money, json.loads(r.stdout or "{}"))


class Search:
    """Greedy with backing up, on a script played three times: as it is and with everything from
    the first hold on SHIFT seconds earlier and later, so that every crossing is passed with that
    much time to spare on either side (a player's reaction), not by a hair."""

    def __init__(self, level, binary, jobs):
        self.level, self.binary = level, binary
        self.pool = concurrent.futures.ThreadPoolExecutor(jobs)
        self.runs = 0

    def judge(self, schedules):
        """For each schedule, (all three runs won, least progress, crash time of the run that got
        least far, on the unshifted clock)."""
        flat = [(e, d) for e in schedules for d in (-SHIFT, 0, SHIFT)]
        self.runs += len(flat)
        outs = list(self.pool.map(
            lambda ed: play(self.level, shifted(ed[0], ed[1]), self.binary, hold=HOLD + ed[1]),
            flat))
        judged = []
        for k in range(len(schedules)):
            three = list(zip((-SHIFT, 0, SHIFT), outs[3 * k:3 * k + 3]))
            if all(o.victory for _, o in three):
                judged.append((True, float("inf"), None))
                continue
            d, worst = min(((d, o) for d, o in three if not o.victory),
                           key=lambda do: do[1].progress)
            judged.append((False, worst.progress, worst.crash - d if worst.crash else None))
        return judged

    def solve(self, events=(), depth=0, judged=None):
        events = list(events)
        won, progress, crash = judged or self.judge([events])[0]
        print(f"{'  ' * depth}{fmt(events)}: "
              f"{'wins' if won else f'gets {progress:.1f} units, crash at {crash}'}", flush=True)
        if won:
            return events
        if crash is None or depth > 14:
            return None
        earliest = (events[-1][0] if events else HOLD) + MIN_GAP
        leads = [x / 10 for x in range(3, 36, 2)]
        waits = [x / 10 for x in range(4, 41, 2)]
        cands = []
        for i, lead in enumerate(leads):
            tr = round(crash - lead, 2)
            if tr < earliest:
                continue
            for j, wait in enumerate(waits):
                cands.append(((i, j), events + [(tr, False), (round(tr + wait, 2), True)]))
        grid = {ij: (c, r) for (ij, c), r in zip(cands, self.judge([c for _, c in cands]))}

        def passes(r):
            return r[0] or r[1] > progress + 3

        scored = []
        for (i, j), (c, r) in grid.items():
            if not passes(r):
                continue
            around = sum(1 for di in (-1, 0, 1) for dj in (-1, 0, 1)
                         if (i + di, j + dj) in grid and passes(grid[(i + di, j + dj)][1]))
            scored.append((-around, -r[1], j, i, c, r))
        scored.sort(key=lambda s: s[:4])
        for *_, c, r in scored[:3]:
            found = self.solve(c, depth + 1, r)
            if found:
                return found
        return None


def shifted(events, d):
    return [(round(t + d, 3), h) for t, h in events]


def fmt(events):
    return " ".join(f"{'hold' if h else 'let go'} {t:.2f}" for t, h in events) or "hold"


def windows(level, events, binary, jobs, step=0.05, reach=1.5, only=None):
    """For each moment, the offsets (seconds) over which the script still wins, others kept."""
    pool = concurrent.futures.ThreadPoolExecutor(jobs)
    out = []
    for k in range(len(events)) if only is None else [only]:
        lo_gap = (events[k - 1][0] if k else HOLD) + MIN_GAP
        hi_gap = events[k + 1][0] - MIN_GAP if k + 1 < len(events) else 1e9
        offsets = [round(s * step, 3) for s in range(-int(reach / step), int(reach / step) + 1)]
        offsets = [o for o in offsets if lo_gap <= events[k][0] + o <= hi_gap]
        trials = []
        for o in offsets:
            e = list(events)
            e[k] = (round(e[k][0] + o, 3), e[k][1])
            trials.append(e)
        wins = [r.victory for r in pool.map(lambda e: play(level, e, binary), trials)]
        zero = offsets.index(0.0)
        lo = hi = zero
        while lo > 0 and wins[lo - 1]:
            lo -= 1
        while hi + 1 < len(offsets) and wins[hi + 1]:
            hi += 1
        out.append((offsets[lo], offsets[hi], lo == 0, hi == len(offsets) - 1))
    return out


def load(path):
    items = json.load(open(path))
    if items[:2] != script([])[:2]:
        sys.exit(f"{path}: expected a tap at {TAP} s and the first hold at {HOLD} s")
    return [(i["t"], i["hold"]) for i in items[2:]]


def main():
    global SHIFT
    ap = argparse.ArgumentParser()
    ap.add_argument("level", type=int)
    ap.add_argument("--out")
    ap.add_argument("--check")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--sweep", action="store_true", help="only hold from taps 1.0 to 4.9 s "
                    "after the load and count the crashes")
    ap.add_argument("--slack", type=float, default=SHIFT, help="how early and late (seconds) "
                    "every script the search keeps must still win")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "farelane"))
    a = ap.parse_args()
    if a.sweep:
        taps = [1 + k / 10 for k in range(40)]
        pool = concurrent.futures.ThreadPoolExecutor(a.jobs)
        outs = list(pool.map(lambda t: play(a.level, [], a.binary, tap=t, hold=t + 0.1), taps))
        crashed = [t for t, o in zip(taps, outs) if o.crash]
        print(f"level {a.level}, held from a tap at 1.0 to 4.9 s: {len(crashed)} of {len(taps)} "
              f"crash; won from " + (", ".join(f"{t:.1f}" for t, o in zip(taps, outs)
                                              if o.victory) or "none"))
        return
    held = play(a.level, [], a.binary, hold=1.1)
    print(f"level {a.level}, held from the tap: {held}")
    SHIFT = a.slack
    if a.check:
        events = load(a.check)
    else:
        s = Search(a.level, a.binary, a.jobs)
        events = s.solve()
        print(f"{s.runs} runs")
        if events is None:
            sys.exit("no winning script found")
    r = play(a.level, events, a.binary)
    print(f"script: {fmt(events)}\n  {r}")
    if not r.victory:
        sys.exit("the script does not win")
    spans = windows(a.level, events, a.binary, a.jobs)
    for (t, h), (lo, hi, open_lo, open_hi) in zip(events, spans):
        print(f"  {'hold' if h else 'let go'} at {t:6.2f}: wins from {lo:+.2f}"
              f"{' (or earlier)' if open_lo else ''} to {hi:+.2f}{' (or later)' if open_hi else ''}"
              f" s, a window of {hi - lo:.2f} s")
    if a.out:
        with open(a.out, "w") as f:
            f.write("[\n" + ",\n".join("  " + json.dumps(i) for i in script(events)) + "\n]\n")


if __name__ == "__main__":
    main()
