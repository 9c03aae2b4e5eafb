#!/usr/bin/env bash
# Ways out of the player in a real X server:
# - a close with keys held (Alt+F4, then Ctrl down, the menu key and Alt up
#   while the question is open) answered Yes ends cleanly with the settings
#   written;
# - the X server ending after the panic key hid the window and a second start
#   brought it back: the player ends within a few seconds without spinning,
#   and writes its settings on the way.
# A close answered No during a movie needs a movie the title menu plays, which
# the demo has not; the frame's tests cover it headless with the player's own
# movie loop (tests/runtime/frame/ClosingTest.cpp).
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done

work="$(mktemp -d)"
xvfb_pid=""
player_pid=""
cleanup() {
  [ -n "$player_pid" ] && kill -KILL "$player_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; [ -f "$work/player.log" ] && tail -n 40 "$work/player.log"; exit 1; }

cp "$build_dir/quillmoFD" "$build_dir"/*.paz "$work/"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

start_player() {
  "$work/quillmoFD" >"$work/player.log" 2>&1 &
  player_pid=$!
}
# The window once the title menu stands; the renderer may replace the first one.
find_window() {
  window=""
  for _ in $(seq 300); do
    window="$(xdotool search --onlyvisible --name '^Emberwick$' 2>/dev/null | tail -n 1)"
    [ -n "$window" ] && return 0
    kill -0 "$player_pid" 2>/dev/null || fail "the player ended before showing its window"
    sleep 0.1
  done
  fail "no window titled Emberwick"
}
settled_window() {
  find_window
  sleep 2
  find_window
}
# Waits up to $1 tenths of a second for the player to end; its exit code in $status.
wait_end() {
  for _ in $(seq "$1"); do kill -0 "$player_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$player_pid" 2>/dev/null; then return 1; fi
  wait "$player_pid"
  status=$?
  player_pid=""
  return 0
}
# The message box: a top-level window titled like the game but of no class.
find_box() {
  box=""
  for _ in $(seq 100); do
    box="$(xwininfo -root -children | awk '/"Emberwick": \(\)/ { print $1; exit }')"
    [ -n "$box" ] && return 0
    sleep 0.1
  done
  fail "no close question"
}

# 1. A close with keys held, answered Yes.
start_player
settled_window
rm -f "$work/save/sysparams.txt"
xdotool mousemove --window "$window" 400 300
sleep 0.3
xdotool keydown alt
xdotool key F4
find_box
# Behind the question, for the window: Ctrl goes down, the menu key is
# pressed, Alt comes up. They are handled after the answer.
xdotool keydown --window "$window" ctrl
xdotool key --window "$window" Menu
xdotool keyup alt
eval "$(xwininfo -id "$box" | awk '/Absolute upper-left X/ { print "bx=" $4 } /Absolute upper-left Y/ { print "by=" $4 }')"
# "Yes" is the first of the two buttons along the bottom of the box.
xdotool mousemove "$((bx + 62))" "$((by + 86))" click 1
xdotool keyup --window "$window" ctrl 2>/dev/null
wait_end 100 || fail "the player did not end on a close answered Yes with keys held"
[ "$status" = 0 ] || fail "the close with keys held ended with $status"
[ -f "$work/save/sysparams.txt" ] || fail "no save/sysparams.txt after the close with keys held"

# 2. The X server ends after the panic key hid the window and a second start
#    showed it again.
start_player
settled_window
xdotool mousemove --window "$window" 400 300
sleep 0.3
xdotool key BackSpace
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Emberwick$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Emberwick$' >/dev/null 2>&1 && fail "the panic key did not hide the window"
timeout 20 "$work/quillmoFD" >"$work/second.log" 2>&1
second=$?
[ "$second" = 0 ] || fail "the second copy ended with $second"
find_window
rm -f "$work/save/sysparams.txt"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
if ! wait_end 50; then
  cpu="$(ps -o pcpu= -p "$player_pid" 2>/dev/null)"
  fail "the player still runs 5 s after the display went away (cpu ${cpu:-?}%)"
fi
[ -f "$work/save/sysparams.txt" ] || fail "no save/sysparams.txt after the display went away"
echo "2 passed, 0 failed"
