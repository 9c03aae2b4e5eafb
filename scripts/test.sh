#!/usr/bin/env bash
# Sets up and runs every test: the normal build, the address/undefined-behaviour and thread
# sanitizer builds, and a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

bash scripts/setup.sh build
ctest --test-dir build --output-on-failure -j"$jobs"

bash scripts/setup.sh build-asan -DQUILLMO_SANITIZE=ON -DQUILLMO_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# ThreadSanitizer: the decoder threads, the timer thread and the events.
bash scripts/setup.sh build-tsan -DQUILLMO_BENCH=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=thread -O1 -g" -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1 -g" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
# The end-to-end runs that click through menus on a timetable are left to the
# other two builds: under this sanitizer the player is too slow for their
# timing. The plain one, which waits for what it checks, runs here too. So are
# the two single-threaded whole-frame loops over every shake and every
# transition: under this sanitizer they outrun their time limit.
TSAN_OPTIONS="suppressions=$PWD/scripts/tsan-desktop.supp" \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" \
  -E '^(e2e_(activation_click|closing|scenario_menu|story_|menu_)|Motion\.EveryShakeMoves|StagePictures\.EveryTransitionTypeSteps)'

# libFuzzer: every target for a few seconds, starting from its seed corpus.
bash scripts/setup.sh build-fuzz -DQUILLMO_FUZZ=ON -DQUILLMO_BENCH=OFF -DQUILLMO_DEMO=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fuzz_seconds="${FUZZ_SECONDS:-10}"
pass=0
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"; name="${name#fuzz_}"
  work="$(mktemp -d)"
  cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "fuzzing $name for ${fuzz_seconds}s"
  "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=0 "$work" >"$work.log" 2>&1 \
    || { tail -n 40 "$work.log"; echo "fuzz target $name failed"; exit 1; }
  pass=$((pass + 1))
  rm -rf "$work" "$work.log"
done
echo "fuzz: $pass passed, 0 failed"
