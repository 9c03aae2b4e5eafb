#!/usr/bin/env bash
# Sets up and runs every test: the normal build (with the benchmarks'
# smoke runs), the address/undefined-behaviour and thread sanitizer builds,
# and a short fuzz run.
#
# The normal build comes first; while its tests run, the other three builds
# are made one after another in the background, at a lower priority than the
# tests, and each one's tests start as soon as it stands. Every build tests
# its own objects; the sanitizer builds take the demo data the normal build
# made (data, the same whoever makes it) instead of making it again under
# their slow tools. The compiler cache is used where it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
started=$SECONDS
step() { echo "=== $* (at $((SECONDS - started)) s)"; }
# A failed test step is noted and the run goes on, so every build's tests
# run; the run fails at the end, naming them.
failures=()
# A ctest step keeps its output, so that the end of the run can name its
# failed tests again: a long run's beginning may be all that scrolls away.
# It runs with a temporary folder of its own, where its tests must leave
# nothing of theirs (named "quillmo…", or "tmp.…" by mktemp): a test that
# passes and leaves files fills the machine's temporary folder run after
# run. The archive benchmark's parts may stay, as it keeps them for reuse;
# they, and whatever the desktop's tools leave, go with the run's folder.
ctest_logs=()
left_behind=()
check_ctest() {
  local log="$state/ctest-${#ctest_logs[@]}.log" tmp="$state/tmp-${#ctest_logs[@]}" left
  ctest_logs+=("$step_name=$log")
  mkdir -p "$tmp"
  TMPDIR="$tmp" ctest "$@" 2>&1 | tee "$log" || failures+=("$step_name")  # pipefail: ctest's status
  left="$(find "$tmp" -mindepth 1 -maxdepth 1 \( -name 'quillmo*' -o -name 'tmp.*' \) \
    ! -name 'quillmo-bench-archive-v*' -printf '%f\n' | head -n 20 || true)"
  if [ -n "$left" ]; then
    left_behind+=("--- $step_name left in its temporary folder:" "$left")
    printf '%s\n' "${left_behind[@]: -2}"
    failures+=("$step_name: files left behind")
  fi
}
# The failed tests of a ctest log, each with the first and last lines of
# its output (ctest prints a test's output right after its result line).
failed_tests() {
  awk '
    function flush() {
      if (failed) {
        print head
        for (j = 1; j <= n && j <= 20; j++) print "    " line[j]
        if (n > 40) print "    ..."
        for (j = (n > 40 ? n - 19 : 21); j <= n; j++) print "    " line[j]
      }
      failed = 0; n = 0; delete line
    }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { flush(); failed = ($0 ~ /\*\*\*(Failed|Timeout)|Exception/); head = $0; next }
    /^[0-9]+% tests passed/ || /^The following tests FAILED:/ { flush(); exit }
    failed && NF { line[++n] = $0 }
    END { flush() }' "$1"
}

bash scripts/setup.sh --packages
cmake_args=()
if command -v ccache >/dev/null 2>&1; then
  # Keyed on paths below the work tree, so another clone of the same sources hits.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  cmake_args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# configure_and_build <build-dir> <cmake options...>
configure_and_build() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja "${cmake_args[@]}" "$@" && cmake --build "$dir" -j"$jobs"
}

state="$(mktemp -d)"
builder=""
finish() {
  [ -n "$builder" ] && kill -- -"$builder" 2>/dev/null
  rm -rf "$state"
}
trap finish EXIT

step "normal build"
configure_and_build build

# The other builds, one after another, at a lower priority; each leaves its
# log and then its exit status in $state.
tsan_flags="-fsanitize=thread -O1 -g"
build_later() {
  local name="$1"; shift
  local status=0
  nice -n 10 bash -c "$(declare -p cmake_args jobs); $(declare -f configure_and_build); configure_and_build \"\$@\"" \
    _ "build-$name" "$@" >"$state/$name.log" 2>&1 || status=$?
  echo "$status" >"$state/$name.status"
  return "$status"
}
set -m
(
  build_later asan -DQUILLMO_SANITIZE=ON -DQUILLMO_BENCH=OFF -DQUILLMO_DEMO_FROM="$PWD/build" &&
    build_later tsan -DQUILLMO_BENCH=OFF -DQUILLMO_DEMO_FROM="$PWD/build" -DQUILLMO_E2E_TIMEOUT=900 \
      -DCMAKE_C_FLAGS="$tsan_flags" -DCMAKE_CXX_FLAGS="$tsan_flags" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread &&
    build_later fuzz -DQUILLMO_FUZZ=ON -DQUILLMO_BENCH=OFF -DQUILLMO_DEMO=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
) </dev/null &
builder=$!
set +m
# Waits for a background build, shows its log, and fails where it failed.
built() {
  while [ ! -f "$state/$1.status" ]; do
    kill -0 "$builder" 2>/dev/null || break
    sleep 1
  done
  cat "$state/$1.log" 2>/dev/null
  [ "$(cat "$state/$1.status" 2>/dev/null)" = 0 ] || { echo "the $1 build failed"; exit 1; }
}

step "normal tests"; step_name="normal tests"
check_ctest --test-dir build --output-on-failure -j"$jobs"

step "address and undefined-behaviour sanitizer build"
built asan
step "address and undefined-behaviour sanitizer tests"; step_name="address sanitizer tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  check_ctest --test-dir build-asan --output-on-failure -j"$jobs"

# ThreadSanitizer: the decoder threads, the timer thread and the events, and
# the end-to-end runs, whose waits are given more patience here.
step "thread sanitizer build"
built tsan
step "thread sanitizer tests"; step_name="thread sanitizer tests"
TSAN_OPTIONS="suppressions=$PWD/scripts/tsan-desktop.supp" E2E_PATIENCE=8 \
  check_ctest --test-dir build-tsan --output-on-failure -j"$jobs"

# libFuzzer: every target for the same few seconds under the same memory
# limit, starting from its seed corpus; as many at once as there are cores.
step "fuzz build"
built fuzz
wait "$builder" 2>/dev/null || true
builder=""
step "fuzzing"
fuzz_seconds="${FUZZ_SECONDS:-10}"
fuzz_work="$state/fuzz"
mkdir -p "$fuzz_work"
fuzz_one() {
  local target="$1" name="$2"
  mkdir -p "$fuzz_work/$name"
  cp -r "fuzz/corpus/$name/." "$fuzz_work/$name/" 2>/dev/null || true
  local status=0
  # A feature counts as rare until it has been seen this many times: the
  # default (255) suits runs of hours; in a run of seconds nearly every
  # feature stays rare, and libFuzzer searches that whole list for each
  # feature of each input, which took half the time of the slower targets.
  "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=0 \
    -entropic_feature_frequency_threshold=16 \
    "$fuzz_work/$name" >"$fuzz_work/$name.log" 2>&1 || status=$?
  echo "$status" >"$fuzz_work/$name.status"
}
names=()
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"; name="${name#fuzz_}"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzzing $name for ${fuzz_seconds}s"
  fuzz_one "$target" "$name" &
  names+=("$name")
done
wait
pass=0
failed=()
for name in "${names[@]}"; do
  if [ "$(cat "$fuzz_work/$name.status" 2>/dev/null)" = 0 ]; then
    pass=$((pass + 1))
  else
    tail -n 40 "$fuzz_work/$name.log" 2>/dev/null
    echo "fuzz target $name failed"
    failed+=("$name")
  fi
done
echo "fuzz: $pass passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ] || { echo "failed fuzz targets: ${failed[*]}"; failures+=("fuzzing"); }
if [ ${#failures[@]} -gt 0 ]; then
  for entry in "${ctest_logs[@]}"; do
    grep -q '^The following tests FAILED:' "${entry#*=}" 2>/dev/null || continue
    echo "--- ${entry%%=*}:"
    sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "${entry#*=}" | head -n 40 || true
    echo "--- each with the first and last lines of its output:"
    failed_tests "${entry#*=}" | head -n 120 || true  # head may close the pipe early
  done
  [ ${#left_behind[@]} -eq 0 ] || printf '%s\n' "${left_behind[@]}"
  # A full disk fails tests of every kind: how much was left is told.
  df -h "$PWD" "${TMPDIR:-/tmp}" 2>/dev/null || true
  step "failed: $(IFS=,; echo "${failures[*]}")"
  exit 1
fi
step "all passed"
