# Shared by the end-to-end scripts (sourced, never run on its own): a private
# X server, a copy of the built player in a scratch program directory, and the
# helpers to find its window, take screenshots and compare them.
#
# A script sets build_dir, sources this file, names the tools it needs with
# e2e_require (exit 77, skipped, where one is missing), then calls
# e2e_start_xvfb and start_player. The scratch folder is $work; it is removed
# at exit, after its pictures and the player's log are copied to the folder
# QUILLMO_E2E_KEEP names, if any. Extra processes go into extra_pids.

e2e_require() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

work="$(mktemp -d)"
xvfb_pid=""
player_pid=""
extra_pids=()
e2e_cleanup() {
  [ -n "$player_pid" ] && kill -KILL "$player_pid" 2>/dev/null
  for pid in "${extra_pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -n "${QUILLMO_E2E_KEEP:-}" ]; then
    mkdir -p "$QUILLMO_E2E_KEEP" && cp "$work"/*.png "$work"/*.log "$QUILLMO_E2E_KEEP"/ 2>/dev/null
  fi
  rm -rf "$work"
}
trap e2e_cleanup EXIT
fail() { echo "FAILED: $*"; [ -f "$work/player.log" ] && tail -n 80 "$work/player.log"; exit 1; }

# The program directory is the executable's: a copy keeps this run apart.
cp "$build_dir/quillmoFD" "$build_dir"/*.paz "$work/"

e2e_start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
  export SDL_AUDIODRIVER=dummy
  # The single-instance lock lives in the runtime folder: a private one keeps
  # this run apart from any other player on the machine.
  export XDG_RUNTIME_DIR="$work/run"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  # Leaks inside the desktop's own libraries are not ours to judge here.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
}

start_player() {
  "$work/quillmoFD" >"$work/player.log" 2>&1 &
  player_pid=$!
}
running() { kill -0 "$player_pid" 2>/dev/null; }

# The window titled Emberwick; the renderer may replace the first native
# window while it sets up, so settled_window looks again after a while.
find_window() {
  window=""
  for _ in $(seq 300); do
    window="$(xdotool search --onlyvisible --name '^Emberwick$' 2>/dev/null | tail -n 1)"
    [ -n "$window" ] && return 0
    running || fail "the player ended before showing its window"
    sleep 0.1
  done
  fail "no window titled Emberwick"
}
settled_window() {
  find_window
  sleep 2
  find_window
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "client area is ${WIDTH}x${HEIGHT}, not 800x600"
}

# Waits up to $1 tenths of a second for the player to end; its exit code in $status.
wait_end() {
  for _ in $(seq "$1"); do running || break; sleep 0.1; done
  running && return 1
  wait "$player_pid"
  status=$?
  player_pid=""
  return 0
}

# The player's debug lines (QUILLMO_DEBUG=1) tell where a story stands.
logged() { grep -aq "$1" "$work/player.log" 2>/dev/null; }
# Waits up to $2 seconds for a line in the log, or fails.
wait_for() {
  for _ in $(seq $(( $2 * 10 ))); do logged "$1" && return 0; sleep 0.1; done
  fail "no '$1' in the log"
}

shot() { timeout 30 import -window "$window" "$1" || fail "no screenshot"; }
# The grey-level spread of a picture or of its crop (WxH+X+Y), 0..1: near 0 is
# a flat screen; and its mean brightness.
spread() { convert "$1" ${2:+-crop "$2" +repage} -colorspace Gray -format '%[fx:standard_deviation]' info:; }
brightness() { convert "$1" ${2:+-crop "$2" +repage} -colorspace Gray -format '%[fx:mean]' info:; }
# Root-mean-square difference of two pictures, or of their same crop
# (WxH+X+Y), 0..1.
change() {
  if [ -n "${3:-}" ]; then
    convert "$1" -crop "$3" +repage "$work/crop-a.ppm"
    convert "$2" -crop "$3" +repage "$work/crop-b.ppm"
    compare -metric RMSE "$work/crop-a.ppm" "$work/crop-b.ppm" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
  else
    compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
  fi
}
above() { awk -v c="$1" -v t="$2" 'BEGIN { exit !(c > t) }'; }
# Fades take 64 ticks each way; a scene change is one fade out and one in.
settle() { sleep 2.5; }
below() { awk -v c="$1" -v t="$2" 'BEGIN { exit !(c < t) }'; }

# A left click at x y of the client area.
click_at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.1; xdotool click 1; }
# The player's click in the middle of the scene: completes typing, then
# advances; then waits $1 seconds (0.4).
story_click() { click_at 400 300; sleep "${1:-0.4}"; }
# Clicks until the line $1 appears in the log (at most $2 clicks).
click_until() {
  for _ in $(seq "$2"); do logged "$1" && return 0; story_click; done
  logged "$1" || fail "no '$1' after $2 clicks"
}
# From the title screen: シナリオ, the scenario board at x y, Start.
start_scenario() {
  click_at 450 376  # シナリオ
  settle
  click_at "$1" "$2"
  sleep 0.7
  click_at 640 348  # Start
}
# The first scenario, up to its street scene standing.
start_first_scenario() {
  start_scenario 200 440
  wait_for 'scene = street' 20
  sleep 1.5
}

# The message box: a top-level window titled like the game but of no class.
# $1 says which box, for the failure.
find_box() {
  box=""
  for _ in $(seq 100); do
    box="$(xwininfo -root -children | awk '/"Emberwick": \(\)/ { print $1; exit }')"
    [ -n "$box" ] && return 0
    sleep 0.1
  done
  fail "no message box: $1"
}

# The player with its debug lines on (they tell where a story stands), up to
# its window standing.
start_debug_player() {
  export QUILLMO_DEBUG=1
  start_player
  settled_window
}
