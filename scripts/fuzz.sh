#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and UndefinedBehaviorSanitizer) into
# build-asan/ and runs each for a while on a corpus seeded from the shipped content.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]   (default 10 s each, every target)
# Prints the executions of each target and exits non-zero on the first crash, leaving the
# input that crashed in build-asan/fuzz-crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(content add_car input_script command_line draw_level)

scripts/sanitize.sh --build-only
build=build-asan
corpus="$build/fuzz-corpus"
crashes="$build/fuzz-crashes"
mkdir -p "$crashes"

# Seeds: every shipped content file behind each kind byte of the content target, the levels for
# the drawing target, and a few hand-written records, scripts and command lines.
seed() {  # seed TARGET NAME TEXT
  mkdir -p "$corpus/$1"
  printf '%b' "$3" >"$corpus/$1/$2"
}
if [ ! -d "$corpus" ]; then
  kinds=(scenes templates levels sounds texts texts)
  for i in "${!kinds[@]}"; do
    for f in content/${kinds[$i]}/*.json; do
      mkdir -p "$corpus/content"
      { printf "\\x$(printf %02x "$i")"; cat "$f"; } >"$corpus/content/$i-$(basename "$f")"
    done
  done
  mkdir -p "$corpus/draw_level"
  cp content/levels/*.json "$corpus/draw_level/"
  seed add_car a '{"listCarJson":[4,7]}'
  seed add_car b '{"listCarJson":[]}'
  seed add_car c '{"listCarJson":[2,3,4,5,6,7,8,9]}'
  seed input_script a '[{"t":1.0,"pointer":"down","x":360,"y":900},{"after":"sound:victory","dt":0.05,"pointer":"up","x":360,"y":900}]'
  seed input_script b '[{"t":0.5,"hold":true},{"t":2,"tap":"ButtonNextLevel"},{"t":3,"hold":false}]'
  seed command_line a '--headless\0--frames\0600\0--seed\07\0--language\0vi'
  seed command_line b '--set\0Level=3\0--set-string\0ADD_CAR={}\0--trace\0t.jsonl\0--seconds\01.5'
  seed command_line c '--screenshot\0a.png\0--at-frame\010\0--until\0sound:victory'
fi

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
total=0
for t in "${targets[@]}"; do
  log="$build/fuzz-$t.log"
  mkdir -p "$corpus/$t"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 \
      -artifact_prefix="$crashes/$t-" -print_final_stats=1 "$corpus/$t" >"$log" 2>&1; then
    echo "fuzz $t: FAILED, see $log and $crashes/"
    grep -m5 -E "ERROR|SUMMARY|runtime error" "$log" || tail -20 "$log"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  total=$((total + ${runs:-0}))
  printf 'fuzz %-13s %10s executions in %s s, 0 crashes\n' "$t" "${runs:-?}" "$seconds"
done
printf 'fuzz total         %10s executions\n' "$total"
