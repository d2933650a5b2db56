#!/usr/bin/env python3
"""What tools/validate-levels makes of the runs it reads: which faults fail it, which are only
notes unless --strict, and what its table says a level needs. The game is played by a stand-in
(fixtures/validate-levels/fake-game) that ends each run as a case says."""
import json, os, subprocess, sys, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "tools", "validate-levels")
FAKE = os.path.join(HERE, "fixtures", "validate-levels", "fake-game")
# Two seeds from the first start, then two later starts: 1.1 s (seed 1) and 1.2 s (seed 2).
ARGS = ["--levels", "1-2", "--seeds", "2", "--starts", "2", "--jobs", "2", "--binary", FAKE]


def validate(runs, *extra):
    env = dict(os.environ, FAKE_GAME_RUNS=json.dumps(runs))
    r = subprocess.run([sys.executable, TOOL, *ARGS, *extra], capture_output=True, text=True,
                       env=env)
    rows = {int(l.split()[0]): l.split() for l in r.stdout.splitlines()[1:]}
    return r.returncode, rows, r.stderr


class ValidateLevels(unittest.TestCase):
    def test_faults_fail_or_are_noted(self):
        cases = [
            # what, runs, fails, fails with --strict, words on stderr
            ("all fine", {}, False, False, []),
            ("the first start warns too late", {"bot 2 1 0": {"warning": 0.9}}, True, True,
             ["level 2: a crossing car shows 0.900 s"]),
            ("a later start warns too late", {"bot 2 2 1.2": {"warning": 0.9}}, False, True,
             ["level 2: started at 1.20 s, a crossing car shows 0.900 s"]),
            ("a later start is lost", {"bot 1 1 1.1": {"result": "gameover"}}, True, True,
             ["level 1: won 3 of 4 runs (seed 1 start 1.1: gameover)"]),
            ("holding wins level 2 from the first start", {"held 2 2 0": "victory"}, True, True,
             ["holding all the way wins for 1 of 2 seeds"]),
            ("holding wins level 2 from a later start", {"held 2 1 1.1": "victory"}, False, True,
             ["level 2: holding all the way wins from 1 of 4 start times"]),
            ("holding wins level 1, which teaches", {"held 1 1 0": "victory"}, False, False, []),
        ]
        for what, runs, fails, strict_fails, words in cases:
            with self.subTest(what):
                rc, _, err = validate(runs)
                self.assertEqual(rc, 1 if fails else 0, err)
                for w in words:
                    self.assertIn(w, err)
                rc, _, err = validate(runs, "--strict")
                self.assertEqual(rc, 1 if strict_fails else 0, err)

    def test_the_table_shows_the_worst_start_and_what_a_level_needs(self):
        held_all = {f"held 2 {s} {t}": "victory" for s, t in ((1, 0), (2, 0), (1, 1.1), (2, 1.2))}
        cases = [
            ("holding always loses", {}, "brake"),
            ("holding wins from one start", {"held 2 2 1.2": "victory"}, "either"),
            ("holding always wins", held_all, "hold"),
        ]
        for what, runs, needs in cases:
            with self.subTest(what):
                runs = dict(runs, **{"bot 2 2 1.2": {"warning": 1.3},
                                     "bot 2 1 0": {"warning": 1.6}})
                _, rows, _ = validate(runs)
                # level, won, time, fares, closest, warning, any start, at s, held won, needs
                self.assertEqual(rows[2][1], "4/4")
                self.assertEqual(rows[2][5:8], ["1.60", "1.30", "1.20"])
                self.assertEqual(rows[2][9], needs)


if __name__ == "__main__":
    unittest.main()
