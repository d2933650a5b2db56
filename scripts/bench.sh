#!/usr/bin/env bash
# Builds what is missing, runs the benchmarks and prints every figure beside its budget (the web
# page's too, once scripts/web.sh has built it).
# Not part of the test suite: wall-clock figures are noisy on shared machines, so ratios come
# from one sitting and instruction counts from callgrind where valgrind is installed.
#   scripts/bench.sh [--quick]      (--quick: one traffic-50 round, no callgrind)
# The benchmark program checks its allocation, store and render budgets itself and exits 1 when
# one is missed (FARELANE_ALLOC_STACKS=1 makes it print the stack of each allocation it counts).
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

# ---- traffic-50: four sides in one sitting, paired round by round ----
rounds=5
((quick)) && rounds=1
build/bench/traffic50 --rounds "$rounds" | tee "$tmp/t50.txt" >&2 || true
res=$(grep '^RESULT' "$tmp/t50.txt" || true)
get() { sed -n "s/.*[ ]$1=\([^ ]*\).*/\1/p" <<<"$res"; }
agree=$(get agree)
allocs=$(get engine_allocs)
engineTree=$(get engine_x_tree)
row "traffic-50 steps/s, engine / b2DynamicTree loop (paired, median of $rounds)" "${engineTree:-none}x" \
    ">= 1.0x" "$(verdict "${engineTree:-0} >= 1.0")"
for side in tree world engine; do
    row "traffic-50 steps/s, $side / plain loop (paired, median of $rounds)" "$(get ${side}_x_plain)x" \
        "(reference)" "-"
done
row "traffic-50 counts agree on all four sides (entries $(get entries), contacts $(get contacts), engine $(get engine_contacts), recycles $(get recycles))" \
    "$([[ $agree == 1 ]] && echo yes || echo no)" "249/248/2800" \
    "$([[ $agree == 1 && $(get entries)/$(get contacts)/$(get recycles) == 249/248/2800 ]] && echo pass || echo fail)"
row "traffic-50 heap allocations in warm engine steps (28000, recycling included)" "$allocs" "0" \
    "$(verdict "${allocs:-1} == 0")"

# ---- the busiest of the fifty shipped levels, measured: the most instructions per frame with the
# screen held (callgrind, two run lengths so that start-up cancels out, as below), or with --quick
# or without valgrind the most wall-clock time per frame; every per-level figure below covers it ----
echo '[{"t":1.0,"tap":"TapToStart"},{"t":1.1,"hold":true}]' >"$tmp/tap.json"
levelCost() { # levelCost LEVEL -> instructions (or nanoseconds) per held frame
    local a b
    if ((quick)) || ! command -v valgrind >/dev/null; then
        local t0 t1 t2
        t0=$(date +%s%N)
        build/farelane --headless --frames 600 --input "$tmp/tap.json" --data-dir "$tmp/busy.$1.a" \
            --set Level="$1" >/dev/null 2>&1
        t1=$(date +%s%N)
        build/farelane --headless --frames 6600 --input "$tmp/tap.json" --data-dir "$tmp/busy.$1.b" \
            --set Level="$1" >/dev/null 2>&1
        t2=$(date +%s%N)
        echo $(((t2 - t1 - (t1 - t0)) / 6000))
        return
    fi
    for n in 600 1800; do
        valgrind --tool=callgrind --callgrind-out-file="$tmp/busy.$1.$n.cg" build/farelane --headless \
            --frames $n --input "$tmp/tap.json" --data-dir "$tmp/busy.$1.$n" --set Level="$1" \
            >/dev/null 2>&1
    done
    a=$(sed -n 's/^summary: //p' "$tmp/busy.$1.600.cg")
    b=$(sed -n 's/^summary: //p' "$tmp/busy.$1.1800.cg")
    rm -f "$tmp"/busy."$1".*.cg
    echo $(((b - a) / 1200))
}
busyJobs=$(($(nproc) / 2 < 8 ? $(nproc) / 2 : 8))
((quick)) || ! command -v valgrind >/dev/null && busyJobs=1  # wall clock: one at a time
((busyJobs < 1)) && busyJobs=1
for f in content/levels/level_*.json; do
    level=$((10#$(sed 's/.*level_\([0-9]*\)\.json/\1/' <<<"$f")))
    ((level >= 1)) || continue
    (echo "$level $(levelCost $level)" >"$tmp/busy.$level.txt") &
    while (($(jobs -rp | wc -l) >= busyJobs)); do wait -n || true; done
done
wait
read -r busiest busiestCost < <(cat "$tmp"/busy.*.txt | sort -k2,2n | tail -1)
row "busiest shipped level, held: the most $( ((quick)) || ! command -v valgrind >/dev/null && echo 'wall ns' || echo 'instructions') per frame of $(cat "$tmp"/busy.*.txt | wc -l) levels" \
    "level $busiest" "(${busiestCost} a frame)" "-"
perLevel="1 2 3 4 5"
[[ " $perLevel " == *" $busiest "* ]] || perLevel="$perLevel $busiest"

# ---- engine benchmarks (the program fails itself on a missed allocation or render budget) ----
benchRc=0
build/bench/farelane_bench \
    --benchmark_filter="GameplayReloadLevel1|GameplayReloadLevel/$busiest/|FixedStepHeap|GameplayLevel[1-5]FrameAllocations|GameplayLevelFrameAllocations/$busiest/|PrefStoreWrite|RenderLevelFrameSoftware/([1-5]|$busiest)/" \
    --benchmark_format=json >"$tmp/bench.json" 2>"$tmp/bench.err" || benchRc=$?
python3 - "$tmp/bench.json" "$busiest" >"$tmp/bench.txt" <<'EOF2'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
busiest = int(sys.argv[2])
def find(prefix, agg=None):
    for r in runs:
        if r["name"].startswith(prefix) and (agg is None or r.get("aggregate_name") == agg):
            return r
    return {}
def c(r, key):
    v = r.get(key, -1)
    return int(v) if float(v).is_integer() else round(v, 3)
reload = find("BM_GameplayReloadLevel1", "median")
unit = {"ns": 1e-3, "us": 1, "ms": 1e3}[reload.get("time_unit", "us")]
print("reload_us", round(reload.get("real_time", -1) * unit, 1))
busy = find("BM_GameplayReloadLevel/%d/" % busiest, "median")
print("reload_busy_us", round(busy.get("real_time", -1) * {"ns": 1e-3, "us": 1, "ms": 1e3}[busy.get("time_unit", "us")], 1))
step = find("BM_FixedStepHeapAllocations")
print("step_allocs", step.get("allocs_per_step", -1))
for level in range(1, 6):
    g = find("BM_GameplayLevel%dFrameAllocations" % level)
    err = "error" if g.get("error_occurred") else ""
    print("level%d" % level, c(g, "step_allocs"), c(g, "fixed_steps"), c(g, "frame_allocs"), err)
if busiest > 5:
    g = find("BM_GameplayLevelFrameAllocations/%d/" % busiest)
    print("level%d" % busiest, c(g, "step_allocs"), c(g, "fixed_steps"), c(g, "frame_allocs"),
          "error" if g.get("error_occurred") else "")
for arg, name in ((0, "file"), (1, "memory")):
    w = find("BM_PrefStoreWriteAllocations/%d/" % arg)
    print("write_" + name, w.get("allocs_per_write", -1))
for arg, name in ((0, "sync"), (1, "thread")):
    w = find("BM_PrefStoreWriteWorstFrame/%d/" % arg)
    print("worst_" + name, round(w.get("worst_us", -1)), round(w.get("mean_us", -1)))
for level in sorted({1, 2, 3, 4, 5, busiest}):
    r = find("BM_RenderLevelFrameSoftware/%d/" % level)
    print("render%d" % level, round(r.get("median_ms", -1), 2))
EOF2
val() { awk -v k="$1" -v n="$2" '$1==k{print $n}' "$tmp/bench.txt"; }
reload=$(val reload_us 2)
stepAllocs=$(val step_allocs 2)
row "\"Gameplay\" reload, median" "${reload} us" "< 1000 us" "$(verdict "$reload >= 0 && $reload < 1000")"
reloadBusy=$(val reload_busy_us 2)
row "\"Gameplay\" reload, busiest level $busiest, median" "${reloadBusy} us" "< 1000 us" \
    "$(verdict "$reloadBusy >= 0 && $reloadBusy < 1000")"
row "fixed step, 50 bodies and 10 sensors: allocations per step" "$stepAllocs" "0" \
    "$(verdict "$stepAllocs == 0")"
for level in $perLevel; do
    s=$(val level$level 2) n=$(val level$level 3) f=$(val level$level 4) e=$(val level$level 5)
    row "level $level held, 3000 warm frames: allocations in its $n fixed steps" "$s" "0" \
        "$([[ -z $e ]] && verdict "$s == 0" || echo fail)"
    row "level $level held, 3000 warm frames: allocations in frames outside fixed steps" "$f" "0" \
        "$([[ -z $e ]] && verdict "$f == 0" || echo fail)"
done
for kind in file memory; do
    a=$(val write_$kind 2)
    row "store write ($kind), steady state: allocations per write" "$a" "0" "$(verdict "$a == 0")"
done
row "store write committed in the frame: worst / mean of 300" "$(val worst_sync 2) / $(val worst_sync 3) us" \
    "(reference)" "-"
ws=$(val worst_thread 2)
row "store write, commit on the writer thread: worst / mean of 300" "$ws / $(val worst_thread 3) us" \
    "< 1000 us" "$(verdict "$ws >= 0 && $ws < 1000")"
for level in $perLevel; do
    r=$(val render$level 2)
    row "level $level frame, software renderer, median" "$r ms" "< 4 ms" "$(verdict "$r > 0 && $r < 4")"
done
# Frames per second of the whole game headless on the busiest level held: runs of two lengths,
# medians of five each, so that start-up cancels out.
fpsRun() { # fpsRun FRAMES RUN -> nanoseconds
    local t0 t1
    t0=$(date +%s%N)
    build/farelane --headless --frames "$1" --input "$tmp/tap.json" --data-dir "$tmp/fps.$1.$2" \
        --set Level="$busiest" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $((t1 - t0))
}
short=() long=()
for i in 1 2 3 4 5; do short+=("$(fpsRun 3000 $i)") long+=("$(fpsRun 15000 $i)"); done
shortNs=$(printf '%s\n' "${short[@]}" | sort -n | sed -n 3p)
longNs=$(printf '%s\n' "${long[@]}" | sort -n | sed -n 3p)
fps=$(awk -v a="$shortNs" -v b="$longNs" 'BEGIN { printf "%.0f", (b > a ? 12000 / ((b - a) / 1e9) : 0) }')
row "full game headless, busiest level $busiest held: frames per second (wall, medians of 5)" "$fps" \
    ">= 1000000" "$(verdict "$fps >= 1000000")"
if ((benchRc != 0)); then
    sed -n '/budgets missed/,$p' "$tmp/bench.err" >&2
    failed=1
fi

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
    for side in plain tree world engine; do
        ir=$(perstep $side)
        if [[ $side == engine ]]; then
            row "traffic-50 instructions per step, engine" "$ir" "<= 25000" "$(verdict "$ir <= 25000")"
        else
            row "traffic-50 instructions per step, $side loop" "$ir" "(reference)" "-"
        fi
        cp "$tmp/cg.$side.b" "build/callgrind.traffic50.$side.out"
    done

    # The full game headless on each of the first five levels and the busiest: a tap to start,
    # then the screen held.
    game() { # game LEVEL FRAMES
        irs "$tmp/cg.game.$1.$2" -- build/farelane --headless --frames "$2" --input "$tmp/tap.json" \
            --data-dir "$tmp/data.$1.$2" --set Level="$1"
    }
    for level in $perLevel; do
        ga=$(game $level 600)
        gb=$(game $level 1800)
        frameIr=$(((gb - ga) / 1200))
        budget="(reference)"
        ((level == 1)) && budget="<= 5000"
        ((level == 5 || level == busiest)) && budget="<= 8000"
        row "full game, level $level$( ((level == busiest)) && echo ' (the busiest)') held: instructions per frame" "$frameIr" "$budget" \
            "$([[ $budget == "(reference)" ]] && echo - || verdict "$frameIr ${budget}")"
        if ((level == busiest)); then
            # The physics' share: Physics2D::Step, inclusive (placing the shapes, the pairs and
            # the game's contact handlers), from the same two runs.
            physicsIrs() {
                callgrind_annotate --inclusive=yes "$1" 2>/dev/null |
                    awk '!found && /Physics2D::Step\(\)/ { gsub(",", "", $1); print $1; found = 1 }'
            }
            pa=$(physicsIrs "$tmp/cg.game.$level.600") pb=$(physicsIrs "$tmp/cg.game.$level.1800")
            row "  of which the physics (Physics2D::Step, inclusive)" "$(((${pb:-0} - ${pa:-0}) / 1200))" \
                "(reference)" "-"
        fi
        cp "$tmp/cg.game.$level.1800" "build/callgrind.game.level$level.out"
    done
fi

# ---- the full game headless with the autopilot playing the busiest level (50) ----
# Frames a second from two run lengths (1200 and 3600 frames, medians of 5), so that start-up and
# the level's set-up (the autopilot's map of where the lanes meet the route among it) cancel
# out; instructions a frame likewise, and the autopilot's own share, a few hundred at most.
botLevel=50
botrun() { # botrun FRAMES [prefix...]
    local frames=$1
    shift
    "$@" build/farelane --headless --bot --frames "$frames" --data-dir "$tmp/bot.$frames.$RANDOM" \
        --set Level=$botLevel >/dev/null 2>&1
}
botFps=$(python3 - "$tmp" <<'EOF2'
import os, statistics, subprocess, sys, time
def wall(frames):
    t0 = time.perf_counter()
    subprocess.run(["build/farelane", "--headless", "--bot", "--frames", str(frames), "--data-dir",
                    os.path.join(sys.argv[1], f"botfps.{frames}"), "--set", "Level=50"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - t0
a = statistics.median(wall(1200) for _ in range(5))
b = statistics.median(wall(3600) for _ in range(5))
print(round(2400 / max(b - a, 1e-9)))
EOF2
) || botFps=0
row "full game with the bot, level $botLevel headless: frames per second (frames 1200-3600)" "$botFps" \
    ">= 1000000" "$(verdict "${botFps:-0} >= 1000000")"
if ! ((quick)) && command -v valgrind >/dev/null; then
    botirs() { # botirs FRAMES -> total and the autopilot's inclusive instructions
        local out="$tmp/cg.bot.$1"
        botrun "$1" valgrind --tool=callgrind --callgrind-out-file="$out"
        echo "$(sed -n 's/^summary: //p' "$out") $(callgrind_annotate --inclusive=yes "$out" 2>/dev/null |
            awk '!found && /Autopilot::Poll/ { gsub(",", "", $1); print $1; found = 1 }')"
    }
    read -r ba bpa <<<"$(botirs 1200)"
    read -r bb bpb <<<"$(botirs 3600)"
    botIr=$(((bb - ba) / 2400))
    row "full game with the bot, level $botLevel headless: instructions per frame" "$botIr" "<= 8000" \
        "$(verdict "$botIr <= 8000")"
    botOwn=$(((${bpb:-0} - ${bpa:-0}) / 2400))
    row "  of which the autopilot's own (its Poll, inclusive)" "$botOwn" "<= 500" \
        "$(verdict "$botOwn <= 500")"
    botSetup=$(callgrind_annotate --inclusive=yes "$tmp/cg.bot.1200" 2>/dev/null |
        awk '!found && /Autopilot::Rebuild/ { gsub(",", "", $1); print $1; found = 1 }')
    row "  the autopilot's map of the level, made once as it starts (instructions)" "${botSetup:-0}" \
        "(reference)" "-"
    cp "$tmp/cg.bot.3600" build/callgrind.bot.level$botLevel.out
fi

# ---- start-up: headless to the first fixed step, windowed to the first drawn frame ----
# Whole runs of the program, timed from outside on the monotonic clock: from just before the
# program is started to the moment it prints (FARELANE_FIRST_FRAME_STAMP=1) that its first fixed
# step is done (headless, frame 2) or its first frame is presented (windowed); medians of several
# runs. Memory from the kernel: the headless run's peak resident (VmHWM) at that moment, which it
# prints beside the moment; /proc/PID/smaps of the window at its first frame without the GL
# driver's files.
startup_runs=21 window_runs=9
((quick)) && startup_runs=7 window_runs=3
python3 - "$tmp" "$startup_runs" >"$tmp/startup.txt" <<'EOF2' || true
import os, re, statistics, sys, time
tmp, runs = sys.argv[1], int(sys.argv[2])
env = dict(os.environ, FARELANE_FIRST_FRAME_STAMP="1")
stamp = re.compile(rb"first fixed step done at ([0-9.]+) s \(peak ([0-9]+) kB\)")
def run(store):
    args = ["build/farelane", "--headless", "--frames", "2", "--prefs", store]
    null = os.open(os.devnull, os.O_WRONLY)
    r, w = os.pipe()
    t0 = time.monotonic()
    pid = os.posix_spawn(args[0], args, env,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, w, 2)])
    os.close(w)
    os.close(null)
    err = b""
    while chunk := os.read(r, 65536):
        err += chunk
    os.close(r)
    _, status = os.waitpid(pid, 0)
    m = stamp.search(err)
    if status != 0 or not m: sys.exit(f"headless start-up failed with status {status}: {err[-300:]}")
    return (float(m.group(1)) - t0) * 1000, int(m.group(2)) / 1024
def report(name, results):
    walls = [w for w, _ in results]
    print(name + "_ms", round(statistics.median(walls), 2), round(min(walls), 2), round(max(walls), 2))
    print(name + "_mb", round(statistics.median([m for _, m in results]), 2))
# A used store: one for every run, made by the first, which also warms the file cache.
run(f"{tmp}/startup.db")
report("used", [run(f"{tmp}/startup.db") for i in range(runs)])
# A first start: a new store every run, seeded by the run.
report("first", [run(f"{tmp}/first.{i}.db") for i in range(runs)])
EOF2
sval() { awk -v k="$1" -v n="$2" '$1==k{print $n}' "$tmp/startup.txt"; }
for kind in used first; do
    what="used store"
    [[ $kind == first ]] && what="first start"
    ms=$(sval ${kind}_ms 2) mb=$(sval ${kind}_mb 2)
    row "headless start-up to the first fixed step, $what, wall (median of $startup_runs, $(sval ${kind}_ms 3)-$(sval ${kind}_ms 4))" \
        "${ms:-none} ms" "< 8 ms" "$(verdict "${ms:-1e9} < 8")"
    row "headless start-up to the first fixed step, $what, peak resident (VmHWM, median)" \
        "${mb:-none} MB" "< 8 MB" "$(verdict "${mb:-1e9} < 8")"
done
if ! ((quick)) && command -v valgrind >/dev/null; then
    hir=$(irs "$tmp/cg.startup" -- build/farelane --headless --frames 2 --prefs "$tmp/startup.cg.db")
    row "headless start-up to the end of frame 2, first start, instructions (callgrind)" "$hir" "(reference)" "-"
    cp "$tmp/cg.startup" build/callgrind.startup.out
fi

if command -v Xvfb >/dev/null; then
    display=""
    for n in $(seq 120 160); do
        if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=$n; break; fi
    done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
    DISPLAY=":$display" python3 - "$tmp" "$window_runs" >"$tmp/window.txt" <<'EOF2' || true
import os, re, statistics, subprocess, sys, time
tmp, runs = sys.argv[1], int(sys.argv[2])
# Files the GL driver maps (software GL: Mesa's llvmpipe and LLVM), and its shared-memory
# picture for X: not the game's own memory.
driver = re.compile(r"(libGL|libGLX|libEGL|libGLdispatch|libglapi|_dri\.so|libgallium|libLLVM|"
                    r"libdrm|libgbm|libvulkan|libxshmfence|libelf|libz3|libsensors|libedit|"
                    r"libxml2|libtinfo|mesa_shader_cache|/SYSV)")
# Decoders of formats the content does not use (it has SVG pictures and Ogg sounds only), by
# the library that pulls each in.
unused = {"sound": re.compile(r"/lib(SDL2_mixer|fluidsynth|modplug|opusfile|xmp|wavpack|gme)[-.]"),
          "picture": re.compile(r"/lib(tiff|webp|jpeg|avif|jxl|Lerc|jbig)[-.]")}
def smaps(pid):
    own = gl = 0
    name = ""
    libs = set()
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                parts = line.split(None, 5)
                name = parts[5].strip() if len(parts) > 5 else ""
                if ".so" in name: libs.add(name)
            elif line.startswith("Rss:"):
                kb = int(line.split()[1])
                if driver.search(name): gl += kb
                else: own += kb
    found = {k: sorted({re.search(r"lib[^/]*?(?=[-.]so|\.so)", n).group(0) for n in libs if r.search(n)})
             for k, r in unused.items()}
    # SDL draws with OpenGL when the GL library is in, else with its own software renderer.
    renderer = "OpenGL" if any("/libGL." in n for n in libs) else "software"
    return own / 1024, gl / 1024, len(libs), found, renderer
env = dict(os.environ, FARELANE_FIRST_FRAME_STAMP="1", SDL_AUDIODRIVER="dummy")
env.pop("SDL_VIDEODRIVER", None)
firsts, owns, drivers, libcounts, renderer, found = [], [], [], [], "", {}
for i in range(runs + 1):
    t0 = time.monotonic()
    p = subprocess.Popen(["build/farelane", "--frames", "30", "--prefs", f"{tmp}/window.{i}.db"],
                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in p.stderr:
        m = re.search(r"first frame presented at ([0-9.]+) s", line)
        if m:
            first = (float(m.group(1)) - t0) * 1000
            own, gl, libs, found, renderer = smaps(p.pid)
            if i:
                firsts.append(first); owns.append(own); drivers.append(gl); libcounts.append(libs)
            break
    p.stderr.read()
    p.wait()
if firsts:
    print("first_ms", round(statistics.median(firsts), 1), round(min(firsts), 1), round(max(firsts), 1))
    print("own_mb", round(statistics.median(owns), 1), round(statistics.median(drivers), 1))
    print("libs", int(statistics.median(libcounts)), renderer)
    for kind, names in found.items():
        print("unused_" + kind, ",".join(names) or "none")
EOF2
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    wms=$(awk '$1=="first_ms"{print $2}' "$tmp/window.txt")
    wmb=$(awk '$1=="own_mb"{print $2}' "$tmp/window.txt")
    if [[ -n $wms ]]; then
        wlibs=$(awk '$1=="libs"{print $2}' "$tmp/window.txt")
        wrenderer=$(awk '$1=="libs"{print $3}' "$tmp/window.txt")
        row "windowed cold start to the first drawn frame, Xvfb, $wrenderer renderer (median of $window_runs, $(awk '$1=="first_ms"{print $3 "-" $4}' "$tmp/window.txt"))" \
            "$wms ms" "< 250 ms" "$(verdict "$wms < 250")"
        row "windowed resident at the first frame, own (GL driver's files and X's shared picture, $(awk '$1=="own_mb"{print $3}' "$tmp/window.txt") MB, out)" \
            "$wmb MB" "< 40 MB" "$(verdict "$wmb < 40")"
        row "windowed: shared libraries mapped at the first frame" "$wlibs" "(reference)" "-"
        wsound=$(awk '$1=="unused_sound"{print $2}' "$tmp/window.txt")
        row "windowed: sound decoders of formats the content does not use, at the first frame" \
            "$wsound" "none" "$([[ $wsound == none ]] && echo pass || echo fail)"
        wpicture=$(awk '$1=="unused_picture"{print $2}' "$tmp/window.txt")
        row "windowed: picture decoders of formats the content does not use, at the first frame" \
            "$wpicture" "none" "$([[ $wpicture == none ]] && echo pass || echo fail)"
    else
        row "windowed start-up under Xvfb" "no frame" "< 250 ms" fail
    fi
else
    row "windowed start-up" "skipped" "" "skip (no Xvfb)"
fi

# ---- the web page (scripts/web.sh builds it): download, first frame, frames in play, heap ----
if [[ -f build-web/site/index.html && -x /usr/bin/chromium ]] && command -v node >/dev/null; then
    gz=0
    for f in build-web/site/*; do gz=$((gz + $(gzip -9c "$f" | wc -c))); done
    row "web: a first start's download, gzip -9 (page, script, wasm, data)" \
        "$(awk -v b="$gz" 'BEGIN { printf "%.2f", b / 1048576 }') MB" "<= 6 MB" "$(verdict "$gz <= 6 * 1048576")"
    web_loads=7
    ((quick)) && web_loads=3
    node bench/web_page.mjs --loads "$web_loads" | tee "$tmp/web.txt" >&2 || true
    wres=$(grep '^RESULT' "$tmp/web.txt" || true)
    webval() { sed -n "s/.*[ ]$1=\([^ ]*\).*/\1/p" <<<"$wres"; }
    first=$(webval first_ms)
    row "web: page load to the first drawn frame, headless Chromium 390x844@3 (median of $web_loads, $(webval first_min)-$(webval first_max))" \
        "${first:-none} ms" "< 1500 ms" "$(verdict "${first:-1e9} < 1500")"
    for level in 1 2 3 4; do
        row "web: level $level in play, frame work p50 / p95 ($(webval l${level}_frames) frames, autopilot)" \
            "$(webval l${level}_p50) / $(webval l${level}_p95) ms" "(reference)" "-"
    done
    p95=$(webval l5_p95)
    row "web: level 5 in play, frame work p95 ($(webval l5_frames) frames, $(webval renderer), p50 $(webval l5_p50) ms)" \
        "${p95:-none} ms" "< 8 ms" "$(verdict "${p95:-1e9} > 0 && ${p95:-1e9} < 8")"
    row "web: level 5, the main thread's own time per frame p50 / p95 ($(webval l5_cpu_frames) frames)" \
        "$(webval l5_cpu_p50) / $(webval l5_cpu_p95) ms" "(reference)" "-"
    row "web: wasm heap after the five levels" "$(webval heap_mb) MB" "(reference)" "-"
else
    row "web page" "skipped" "" "skip (no build-web/site: scripts/web.sh)"
fi

printf '\n%-78s %-14s %-12s %s\n' "figure" "measured" "budget" "result"
for r in "${rows[@]}"; do
    IFS='|' read -r name measured budget result <<<"$r"
    printf '%-78s %-14s %-12s %s\n' "$name" "$measured" "$budget" "$result"
done
if [[ -f build/callgrind.traffic50.engine.out ]]; then
    echo
    echo "profiles: callgrind_annotate build/callgrind.traffic50.{plain,tree,world,engine}.out, build/callgrind.game.level{1,2,3,4,5}.out, build/callgrind.bot.level50.out, build/callgrind.startup.out"
fi
exit $failed
