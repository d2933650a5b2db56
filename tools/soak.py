#!/usr/bin/env python3
"""A long headless run of the game that must end clean under the sanitizers and keep its
resident memory flat.

    tools/soak.py BINARY [--minutes M] [--seed N]

First, when the game has a bot (--bot), it plays every level three times with different seeds;
then M minutes of game time of random taps and holds all over the picture, which reaches every
screen (start, garage, settings, the end screens and their buttons). Resident memory is sampled
while the tapping run goes; the mean of its last tenth must be within 5 % of its first tenth's.
Exit status non-zero on a sanitizer report, a leak, a crash or growth."""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time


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


def run(binary, args, sample=False):
    """Runs the game; returns (status, stderr, rss samples in kB)."""
    err = tempfile.TemporaryFile()
    p = subprocess.Popen([binary] + args, stdout=subprocess.DEVNULL, stderr=err)
    samples = []
    while p.poll() is None:
        if sample:
            r = rss_kb(p.pid)
            if r:
                samples.append(r)
        time.sleep(0.005)
    err.seek(0)
    return p.returncode, err.read().decode("utf-8", "replace"), samples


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
                    help="print the memory figure without failing on growth")
    ap.add_argument("--memory-binary", help="the game as shipped, for the memory figure "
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
            status, err, _ = run(a.binary, ["--headless", "--bot", "--seed", str(seed),
                                            "--data-dir", data, "--until", "bot:50",
                                            "--seconds", "36000"])
            report = sanitizer_report(err)
            print(f"soak: bot seed {seed}: status {status}")
            if status != 0 or report:
                print(report or err[-2000:])
                failures += 1
    else:
        print("soak: no bot in this build; random tapping only")

    # Random tapping twice: once as the sanitizers are set, for their reports, then for the memory
    # figure, a day of game time (the game runs it in seconds, so a shorter run is mostly the
    # reading of its own script) with AddressSanitizer's
    # quarantine of freed blocks off (it holds freed memory on purpose and grows by design).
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
        status, err, samples = run(binary, ["--headless", "--seed", str(a.seed), "--data-dir",
                                              data, "--input", script, "--seconds",
                                              str(minutes * 60)], sample=name == "memory")
        took = time.time() - started
        report = sanitizer_report(err)
        print(f"soak: {name}: {minutes:g} min of game time of random taps in {took:.1f} s, "
              f"status {status}")
        if status != 0 or report:
            print(report or err[-2000:])
            failures += 1
        if name != "memory":
            continue
        # The first tenth is start-up (content, pools, the first screens): the soak's own first
        # tenth is the second of the run.
        tenth = len(samples) // 10
        if tenth < 2:
            print("soak: too few memory samples")
            failures += 1
            continue
        first = sum(samples[tenth:2 * tenth]) / tenth
        last = sum(samples[-tenth:]) / tenth
        growth = (last - first) / first * 100
        print(f"soak: {len(samples)} samples: resident {first / 1024:.1f} MB at the start, "
              f"{last / 1024:.1f} MB at the end ({growth:+.1f} %)")
        if abs(growth) > 5:
            print("soak: resident memory is not flat" +
                  (" (reported only)" if a.memory_report_only else ""))
            failures += 0 if a.memory_report_only else 1
    print("soak: clean" if not failures else f"soak: {failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
