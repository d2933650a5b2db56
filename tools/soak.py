#!/usr/bin/env python3
"""A long headless run of the game that must end clean under the sanitizers and keep its
resident memory flat.

    tools/soak.py BINARY [--minutes M] [--seed N] [--memory-binary RELEASE]

First, when the game has a bot (--bot), it plays every level three times with different seeds;
then M minutes of game time of random taps and holds all over the picture, which reaches every
screen (start, garage, settings, the end screens and their buttons); then the memory pass, a day
of game time of sparser taps (on --memory-binary, the game as shipped, when given).

Resident memory is sampled at every line of the game's trace, read through a pipe: the game waits
on the pipe, so each sample is taken at a known moment of game time, at a known level, however
fast the run goes. Memory differs from level to level (a level's objects, its road), so flatness
compares like with like: over every stretch of the memory pass spent on one level that lasts at
least a tenth of the pass, the mean of the stretch's last tenth of game time must be within 5 % of
its first tenth's. And a session through every level (the bot's) must peak within 5 % of the
biggest level loaded alone: the game must not keep what it built for the levels it left.
Exit status non-zero on a sanitizer report, a leak, a crash or growth."""
import argparse
import json
import os
import random
import select
import subprocess
import sys
import tempfile
import time

GROWTH_LIMIT = 5.0  # per cent, last tenth against first tenth of a stretch at one level
MIN_STRETCH = 0.1  # of the pass's game time, for a stretch to be judged
WARM_UP = 1.0  # seconds of game time before the first sample (content, pools, first screens)


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def tapping_script(minutes, rng, pause=1.0):
    """Taps and holds for that many minutes of game time; pause stretches the gaps between."""
    items, t = [], 1.0
    end = minutes * 60.0
    while t < end:
        x, y = rng.uniform(0, 720), rng.uniform(0, 1280)
        hold = rng.choice([0.05, 0.1, 0.3, 1.0, 3.0, 8.0])
        items.append({"t": round(t, 3), "pointer": "down", "x": round(x, 1), "y": round(y, 1)})
        items.append({"t": round(t + hold, 3), "pointer": "up", "x": round(x, 1), "y": round(y, 1)})
        t += hold + pause * rng.choice([0.05, 0.2, 0.5, 1.5, 4.0])
    return items


def run(binary, args, work):
    """Runs the game with its trace on a pipe; returns (status, stderr, samples, peak): a sample
    is (game time, stored level, resident kB) taken at a trace line, peak the most resident kB
    the run ever had."""
    fifo = os.path.join(work, "trace.pipe")
    if os.path.exists(fifo):
        os.unlink(fifo)
    os.mkfifo(fifo, 0o600)
    err = tempfile.TemporaryFile()
    p = subprocess.Popen([binary] + args + ["--trace", fifo], stdout=subprocess.DEVNULL,
                         stderr=err)
    # Opened without waiting, so a game that ends before it opens its trace does not hang this.
    fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    samples, level, pending, ended = [], None, b"", None
    try:
        while True:
            ready, _, _ = select.select([fd], [], [], 0.1)
            chunk = None
            if ready:
                try:
                    chunk = os.read(fd, 1 << 16)
                except BlockingIOError:
                    pass
            if not chunk:
                if ended is None:
                    pid, status, usage = os.wait4(p.pid, os.WNOHANG)
                    if pid:
                        ended = (os.waitstatus_to_exitcode(status), usage.ru_maxrss)
                if ended is not None:
                    break
                if ready:  # no writer: the game has not opened its trace yet, or closed it
                    time.sleep(0.005)
                continue
            pending += chunk
            *lines, pending = pending.split(b"\n")
            rss = rss_kb(p.pid)
            for raw in lines:
                try:
                    e = json.loads(raw)
                except ValueError:
                    continue
                if e.get("kind") == "prefs" and e.get("key") == "Level":
                    level = e.get("value")
                t = e.get("t", 0.0)
                if rss and t >= WARM_UP:
                    samples.append((t, level, rss))
    finally:
        os.close(fd)
        os.unlink(fifo)
    if ended is None:
        _, status, usage = os.wait4(p.pid, 0)
        ended = (os.waitstatus_to_exitcode(status), usage.ru_maxrss)
    p.returncode = ended[0]
    err.seek(0)
    return ended[0], err.read().decode("utf-8", "replace"), samples, ended[1]


def tenth_means(samples):
    """Mean resident kB over the first and the last tenth of the samples' game time."""
    t0, t1 = samples[0][0], samples[-1][0]
    span = (t1 - t0) / 10
    first = [r for t, _, r in samples if t <= t0 + span]
    last = [r for t, _, r in samples if t >= t1 - span]
    return sum(first) / len(first), sum(last) / len(last)


def stretches(samples):
    """The samples cut where the level changes: [(level, samples)]."""
    out = []
    for s in samples:
        if not out or out[-1][0] != s[1]:
            out.append((s[1], []))
        out[-1][1].append(s)
    return out


def memory_verdict(samples):
    """Prints the figures; returns the number of stretches that grew past the limit (or 1 when
    no stretch was long enough to judge)."""
    if len(samples) < 20:
        print("soak: too few memory samples")
        return 1
    first, last = tenth_means(samples)
    peak = max(r for _, _, r in samples)
    print(f"soak: {len(samples)} samples over {samples[-1][0] - samples[0][0]:.0f} s of game "
          f"time: resident {first / 1024:.1f} MB in the first tenth, {last / 1024:.1f} MB in the "
          f"last ({(last - first) / first * 100:+.1f} %, levels {samples[0][1]} to "
          f"{samples[-1][1]}), peak {peak / 1024:.1f} MB")
    total = samples[-1][0] - samples[0][0]
    judged, grown = 0, 0
    for level, part in stretches(samples):
        span = part[-1][0] - part[0][0]
        if span < MIN_STRETCH * total or len(part) < 20:
            continue
        judged += 1
        a, b = tenth_means(part)
        growth = (b - a) / a * 100
        bad = abs(growth) > GROWTH_LIMIT
        grown += bad
        print(f"soak:   level {level}, {part[0][0]:.0f} to {part[-1][0]:.0f} s: "
              f"{a / 1024:.2f} -> {b / 1024:.2f} MB ({growth:+.2f} %)"
              + (" NOT FLAT" if bad else ""))
    if not judged:
        print("soak: no stretch at one level long enough to judge")
        return 1
    return grown


def levels_verdict(binary, work):
    """A session through every level must hold no more than the biggest level does alone: the
    bot plays levels 1 to 50 in one run, and each level it played is loaded again in a run of
    its own. Returns 1 when the session's peak is more than the limit above that level's."""
    status, err, samples, whole = run(binary, ["--headless", "--bot", "--seed", "1",
                                               "--data-dir", os.path.join(work, "levels-bot"),
                                               "--until", "bot:50", "--seconds", "36000"], work)
    levels = sorted({lv for _, lv, _ in samples if lv})
    if status != 0 or not levels:
        print(f"soak: levels: the bot ended with status {status}")
        print(err[-2000:])
        return 1
    alone = {}
    for lv in levels:
        _, _, _, alone[lv] = run(binary, ["--headless", "--set", f"Level={lv}", "--seconds", "5",
                                          "--data-dir", os.path.join(work, f"level-{lv}")], work)
    biggest = max(alone, key=alone.get)
    growth = (whole - alone[biggest]) / alone[biggest] * 100
    print(f"soak: levels: peak resident {whole / 1024:.1f} MB over levels {levels[0]} to "
          f"{levels[-1]} in one session; {alone[biggest] / 1024:.1f} MB for level {biggest} "
          f"alone, the biggest ({growth:+.1f} %)")
    return 1 if growth > GROWTH_LIMIT else 0


def sanitizer_report(text):
    for marker in ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"):
        i = text.find(marker)
        if i >= 0:
            return text[max(0, i - 200): i + 1500]
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--minutes", type=float, default=30)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--memory-report-only", action="store_true",
                    help="print the memory figures without failing on growth")
    ap.add_argument("--memory-binary", help="the game as shipped, for the memory pass "
                    "(default: BINARY); a sanitizer's own bookkeeping grows with the run")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    work = tempfile.mkdtemp(prefix="farelane-soak-")
    help_text = subprocess.run([a.binary, "--help"], capture_output=True, text=True).stdout
    has_bot = "--bot" in help_text and "not available yet" not in help_text.split("--bot", 1)[1].split("\n", 1)[0]

    failures = 0
    if has_bot:
        for seed in (1, 2, 3):
            data = os.path.join(work, f"bot-{seed}")
            # From level 1 to the end of level 50, the last.
            status, err, samples, _ = run(a.binary, ["--headless", "--bot", "--seed", str(seed),
                                                  "--data-dir", data, "--until", "bot:50",
                                                  "--seconds", "36000"], work)
            report = sanitizer_report(err)
            peak = max((r for _, _, r in samples), default=0)
            print(f"soak: bot seed {seed}: status {status}, levels up to "
                  f"{max((lv or 0 for _, lv, _ in samples), default=0)}, "
                  f"peak resident {peak / 1024:.1f} MB")
            if status != 0 or report:
                print(report or err[-2000:])
                failures += 1
    else:
        print("soak: no bot in this build; random tapping only")

    # Random tapping twice: once as the sanitizers are set, for their reports, then the memory
    # pass, a day of game time (the game runs it in seconds) with AddressSanitizer's quarantine
    # of freed blocks off (it holds freed memory on purpose and grows by design).
    passes = [("checked", a.minutes, os.environ.get("ASAN_OPTIONS", "")),
              ("memory", max(a.minutes, 1440),
               ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""), "quarantine_size_mb=0"])))]
    for name, minutes, asan in passes:
        script = os.path.join(work, f"taps-{name}.json")
        with open(script, "w") as f:
            # The memory pass taps more sparsely: its script stays small beside what it measures.
            json.dump(tapping_script(minutes, rng, pause=1.0 if name != "memory" else 20.0), f)
        data = os.path.join(work, f"taps-{name}")
        os.environ["ASAN_OPTIONS"] = asan
        started = time.time()
        binary = a.memory_binary if name == "memory" and a.memory_binary else a.binary
        status, err, samples, _ = run(binary, ["--headless", "--seed", str(a.seed), "--data-dir",
                                            data, "--input", script, "--seconds",
                                            str(minutes * 60)], work)
        took = time.time() - started
        report = sanitizer_report(err)
        print(f"soak: {name}: {minutes:g} min of game time of random taps in {took:.1f} s, "
              f"status {status}")
        if status != 0 or report:
            print(report or err[-2000:])
            failures += 1
        if name != "memory":
            continue
        grown = memory_verdict(samples)
        if grown:
            print("soak: resident memory is not flat" +
                  (" (reported only)" if a.memory_report_only else ""))
            failures += 0 if a.memory_report_only else 1
    if has_bot and levels_verdict(a.memory_binary or a.binary, work):
        print("soak: a session through the levels holds more than its biggest level" +
              (" (reported only)" if a.memory_report_only else ""))
        failures += 0 if a.memory_report_only else 1
    print("soak: clean" if not failures else f"soak: {failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
