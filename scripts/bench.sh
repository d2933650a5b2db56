#!/usr/bin/env bash
# Builds what is missing, runs the benchmarks and prints every figure beside its budget.
# Not part of the test suite: wall-clock figures are noisy on shared machines, so ratios come
# from one sitting and instruction counts from callgrind where valgrind is installed.
#   scripts/bench.sh [--quick]      (--quick: one traffic-50 round, no callgrind)
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[[ "${1:-}" == "--quick" ]] && quick=1

if [[ ! -f build/CMakeCache.txt ]]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target farelane farelane_bench traffic50 >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

rows=()
failed=0
# row NAME MEASURED BUDGET VERDICT
row() {
    rows+=("$1|$2|$3|$4")
    [[ "$4" == fail ]] && failed=1
    return 0
}
verdict() { # verdict EXPR -> pass / fail (awk arithmetic)
    awk "BEGIN { exit !($1) }" && echo pass || echo fail
}

# ---- traffic-50: the engine against the bare Box2D loop, same sitting ----
rounds=3
((quick)) && rounds=1
build/bench/traffic50 --rounds "$rounds" | tee "$tmp/t50.txt" >&2 || true
res=$(grep '^RESULT' "$tmp/t50.txt" || true)
get() { sed -n "s/.*[ ]$1=\([^ ]*\).*/\1/p" <<<"$res"; }
ratio=$(get ratio)
agree=$(get agree)
allocs=$(get engine_allocs)
row "traffic-50 steps/s, engine / bare loop (median of $rounds)" "${ratio}x" ">= 1.2x" \
    "$(verdict "$ratio >= 1.2")"
row "traffic-50 counts agree (entries $(get entries), contacts $(get contacts), recycles $(get recycles))" \
    "$([[ $agree == 1 ]] && echo yes || echo no)" "exactly" "$([[ $agree == 1 ]] && echo pass || echo fail)"
row "traffic-50 heap allocations in warm steps (28000, recycling included)" "$allocs" "0" \
    "$(verdict "$allocs == 0")"

# ---- engine benchmarks ----
build/bench/farelane_bench --benchmark_filter='GameplayReload|FixedStepHeap|GameplayLevel1FrameAllocations' \
    --benchmark_format=json >"$tmp/bench.json" 2>/dev/null || true
python3 - "$tmp/bench.json" >"$tmp/bench.txt" <<'EOF'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def find(prefix, agg=None):
    for r in runs:
        if r["name"].startswith(prefix) and (agg is None or r.get("aggregate_name") == agg):
            return r
    return {}
reload = find("BM_GameplayReloadLevel1", "median")
unit = {"ns": 1e-3, "us": 1, "ms": 1e3}[reload.get("time_unit", "us")]
print("reload_us", round(reload.get("real_time", -1) * unit, 1))
step = find("BM_FixedStepHeapAllocations")
print("step_allocs", step.get("allocs_per_step", -1), "error" if step.get("error_occurred") else "")
game = find("BM_GameplayLevel1FrameAllocations")
print("game_allocs", game.get("allocs_per_frame", -1), int(game.get("allocs", -1)),
      "error" if game.get("error_occurred") else "")
EOF
reload=$(awk '$1=="reload_us"{print $2}' "$tmp/bench.txt")
stepAllocs=$(awk '$1=="step_allocs"{print $2}' "$tmp/bench.txt")
gameAllocs=$(awk '$1=="game_allocs"{print $2}' "$tmp/bench.txt")
gameTotal=$(awk '$1=="game_allocs"{print $3}' "$tmp/bench.txt")
gameErr=$(awk '$1=="game_allocs"{print $4}' "$tmp/bench.txt")
row "\"Gameplay\" reload, median" "${reload} us" "< 1000 us" "$(verdict "$reload >= 0 && $reload < 1000")"
row "fixed step, 50 bodies and 10 sensors: allocations per step" "$stepAllocs" "0" \
    "$(verdict "$stepAllocs == 0")"
row "level 1 held, 3000 warm frames: allocations per frame ($gameTotal in all)" "$gameAllocs" "0" \
    "$([[ -z $gameErr ]] && verdict "$gameAllocs == 0" || echo fail)"

# ---- instruction counts ----
if ((quick)) || ! command -v valgrind >/dev/null; then
    row "instruction counts" "skipped" "" "$( ((quick)) && echo skip || echo 'skip (no valgrind)')"
else
    # Total instructions of one callgrind run.
    irs() { # irs OUT -- command...
        local out=$1
        shift 2
        valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1
        sed -n 's/^summary: //p' "$out"
    }
    # Instructions per step from two run lengths, so that set-up and start-up cancel out.
    perstep() { # perstep SIDE
        local a b
        a=$(irs "$tmp/cg.$1.a" -- build/bench/traffic50 --side "$1" --rounds 1 --steps 2000 --warm 2000)
        b=$(irs "$tmp/cg.$1.b" -- build/bench/traffic50 --side "$1" --rounds 1 --steps 6000 --warm 6000)
        echo $(((b - a) / 4000))
    }
    engineIr=$(perstep engine)
    bareIr=$(perstep bare)
    row "traffic-50 instructions per step, engine" "$engineIr" "<= 120000" \
        "$(verdict "$engineIr <= 120000")"
    row "traffic-50 instructions per step, bare loop" "$bareIr" "(reference)" "-"
    cp "$tmp/cg.engine.b" build/callgrind.traffic50.engine.out
    cp "$tmp/cg.bare.b" build/callgrind.traffic50.bare.out

    # The full game headless on level 1: a tap to start, then the screen held.
    echo '[{"t":1.0,"tap":"TapToStart"},{"t":1.1,"hold":true}]' >"$tmp/tap.json"
    game() { # game FRAMES
        irs "$tmp/cg.game.$1" -- build/farelane --headless --frames "$1" --input "$tmp/tap.json" \
            --data-dir "$tmp/data.$1"
    }
    ga=$(game 600)
    gb=$(game 1800)
    frameIr=$(((gb - ga) / 1200))
    row "full game, level 1 held: instructions per frame" "$frameIr" "<= 9000" \
        "$(verdict "$frameIr <= 9000")"
    cp "$tmp/cg.game.1800" build/callgrind.game.out
fi

printf '\n%-78s %-14s %-12s %s\n' "figure" "measured" "budget" "result"
for r in "${rows[@]}"; do
    IFS='|' read -r name measured budget result <<<"$r"
    printf '%-78s %-14s %-12s %s\n' "$name" "$measured" "$budget" "$result"
done
if [[ -f build/callgrind.traffic50.engine.out ]]; then
    echo
    echo "profiles: callgrind_annotate build/callgrind.{traffic50.engine,traffic50.bare,game}.out"
fi
exit $failed
