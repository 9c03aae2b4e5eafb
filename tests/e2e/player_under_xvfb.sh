#!/usr/bin/env bash
# The player in a real X server, as a person would meet it: the window, the
# title screen, a button lit under the pointer, a second copy, and Exit.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
for tool in Xvfb xdotool import convert; do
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
fail() { echo "FAILED: $*"; [ -f "$work/player.log" ] && tail -n 80 "$work/player.log"; exit 1; }

# The program directory is the executable's: a copy keeps this run apart.
cp "$build_dir/quillmoFD" "$build_dir"/*.paz "$work/"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
export SDL_AUDIODRIVER=dummy
# The single-instance lock lives in the runtime folder: a private one keeps
# this run apart from any other player on the machine.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Leaks inside the desktop's own libraries are not ours to judge here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

"$work/quillmoFD" >"$work/player.log" 2>&1 &
player_pid=$!
# The window as it stands once the title menu has faded in (64 ticks); the
# renderer may replace the first native window while it sets up.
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
shot() { timeout 30 import -window "$window" "$1" || fail "no screenshot"; }
find_window
sleep 2
find_window
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "client area is ${WIDTH}x${HEIGHT}, not 800x600"

# Then the screen holds a real picture.
shot "$work/title.png"
spread="$(convert "$work/title.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)"
awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "the title screen is flat (deviation $spread)"

# A second copy raises the first and ends quietly.
timeout 20 "$work/quillmoFD" >"$work/second.log" 2>&1
second=$?
[ "$second" = 0 ] || fail "the second copy ended with $second"
kill -0 "$player_pid" 2>/dev/null || fail "the first copy ended when the second started"

# The Exit button lights under the pointer.
exit_x=664; exit_y=410
crop="100x50+$((exit_x - 50))+$((exit_y - 25))"
convert "$work/title.png" -crop "$crop" +repage "$work/exit-plain.png"
xdotool mousemove --window "$window" "$exit_x" "$exit_y"
sleep 1
shot "$work/hover.png"
convert "$work/hover.png" -crop "$crop" +repage "$work/exit-lit.png"
change="$(compare -metric RMSE "$work/exit-plain.png" "$work/exit-lit.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')"
awk -v c="$change" 'BEGIN { exit !(c > 0.05) }' || fail "the Exit button did not light (change $change)"

# Exit ends the program with exit code 0, leaving its settings behind.
xdotool click 1
for _ in $(seq 200); do kill -0 "$player_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$player_pid" 2>/dev/null; then fail "the player did not end on Exit"; fi
wait "$player_pid"
status=$?
player_pid=""
[ "$status" = 0 ] || fail "the player ended with $status"
[ -f "$work/save/sysparams.txt" ] || fail "no save/sysparams.txt"
[ -f "$work/report.txt" ] || fail "no report.txt"
echo "1 passed, 0 failed"
