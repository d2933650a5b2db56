#!/usr/bin/env bash
# The game under AddressSanitizer (with LeakSanitizer's check at exit) and
# UndefinedBehaviorSanitizer: builds build-asan/ with clang, runs the whole test suite there, then
# a soak (tools/soak.py: the bot over every level when the game has one, then random tapping on
# every screen) whose resident memory must stay flat.
#   scripts/sanitize.sh               the suite and a 30-minute (game time) soak
#   scripts/sanitize.sh --ci          the suite and a 3-minute soak (the memory pass as in full)
#   scripts/sanitize.sh --build-only  only the build (scripts/fuzz.sh uses it)
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-full}"

PACKAGES=(clang-14 libclang-rt-14-dev llvm-14)
scripts/install-missing.sh "${PACKAGES[@]}"

build=build-asan
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))  # a shared machine's fair share
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFARELANE_SANITIZE=ON -DFARELANE_FUZZ=ON -DFARELANE_MEDIA_ON_DEMAND=OFF \
    -DFARELANE_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs"
[ "$mode" = --build-only ] && exit 0

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
(cd "$build" && ctest --output-on-failure -j"$jobs")

# The leak check really runs: a run that loses one block on purpose must fail it.
rc=0
FARELANE_CONTROL_LEAK=1 "$build/farelane" --headless --frames 10 \
  --data-dir "$(mktemp -d)" >/dev/null 2>&1 || rc=$?
if [ "$rc" -ne 23 ]; then
  echo "sanitize: the control leak ended with status $rc, not the leak check's 23"; exit 1
fi
echo "sanitize: the control leak was caught"

# Both modes fail on memory that is not flat over the day-long memory pass (a run on virtual
# clocks with a fixed seed: the same figures on every machine); CI taps for less game time
# under the sanitizers.
minutes=30
[ "$mode" = --ci ] && minutes=3
# Memory is measured on the game as shipped (build/, which scripts/test.sh builds) when it is
# there: AddressSanitizer's own bookkeeping adds a growth of its own over a day of game time.
memory=()
[ -x build/farelane ] && memory=(--memory-binary build/farelane)
python3 tools/soak.py "$build/farelane" --minutes "$minutes" "${memory[@]}"
