#!/usr/bin/env bash
# The scenario menu in a real X server, as a person would meet it: the title
# screen, シナリオ, the scenario menu with the description of the scenario
# under the pointer's press, Start running that scenario's story to its end and
# back, and Return back to the title screen.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done

work="$(mktemp -d)"
xvfb_pid=""
player_pid=""
cleanup() {
  [ -n "$player_pid" ] && kill -KILL "$player_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  # QUILLMO_E2E_KEEP names a folder that keeps the screenshots for a look.
  [ -n "${QUILLMO_E2E_KEEP:-}" ] && mkdir -p "$QUILLMO_E2E_KEEP" && cp "$work"/*.png "$work"/player.log "$QUILLMO_E2E_KEEP"/ 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; [ -f "$work/player.log" ] && tail -n 80 "$work/player.log"; exit 1; }

cp "$build_dir/quillmoFD" "$build_dir"/*.paz "$work/"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
export SDL_AUDIODRIVER=dummy
export QUILLMO_DEBUG=1
# A private runtime folder keeps the single-instance lock apart from other players.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

"$work/quillmoFD" >"$work/player.log" 2>&1 &
player_pid=$!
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
# Root-mean-square difference of two pictures' same crop, 0..1.
change() {
  convert "$1" -crop "$3" +repage "$work/a.png"
  convert "$2" -crop "$3" +repage "$work/b.png"
  compare -metric RMSE "$work/a.png" "$work/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
above() { awk -v c="$1" -v t="$2" 'BEGIN { exit !(c > t) }'; }
below() { awk -v c="$1" -v t="$2" 'BEGIN { exit !(c < t) }'; }
# Fades take 64 ticks each way; a scene change is one fade out and one in.
settle() { sleep 2.5; }

find_window
sleep 2
find_window
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "client area is ${WIDTH}x${HEIGHT}, not 800x600"
xdotool mousemove --window "$window" 20 590
sleep 0.5
shot "$work/title.png"

# シナリオ: the title menu chooses on the press.
xdotool mousemove --window "$window" 450 376
sleep 0.3
xdotool click 1
settle
shot "$work/scenario.png"
heading="260x60+40+20"
c="$(change "$work/title.png" "$work/scenario.png" "$heading")"
above "$c" 0.05 || fail "the scenario menu did not come (change $c at its heading)"
spread="$(convert "$work/scenario.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)"
above "$spread" 0.05 || fail "the scenario menu is flat (deviation $spread)"

# A press on the fourth scenario's board shows its description in the area.
area="264x176+468+156"
xdotool mousemove --window "$window" 444 476
sleep 0.3
xdotool click 1
sleep 0.7
shot "$work/described.png"
c="$(change "$work/scenario.png" "$work/described.png" "$area")"
above "$c" 0.03 || fail "no description under the press (change $c)"
c="$(change "$work/scenario.png" "$work/described.png" "200x150+20+20")"
below "$c" 0.02 || fail "the description reached beyond its area (change $c)"

# Start: the story scene runs the fourth scenario's script to its end and the
# scenario menu comes back, the scenario now marked as read.
xdotool mousemove --window "$window" 640 348
sleep 0.3
xdotool click 1
for _ in $(seq 100); do grep -q 'SceneGame' "$work/player.log" 2>/dev/null && break; sleep 0.1; done
settle
settle
xdotool mousemove --window "$window" 20 590
sleep 0.5
shot "$work/after-story.png"
c="$(change "$work/scenario.png" "$work/after-story.png" "$heading")"
below "$c" 0.05 || fail "the scenario menu did not come back after the story (change $c)"
grep -aq 'clear_A04 = 1' "$work/player.log" || fail "the story did not run its script to the end"
# Return: the button acts on the release over it, and the title screen comes back.
xdotool mousemove --window "$window" 640 395
sleep 0.3
xdotool click 1
settle
xdotool mousemove --window "$window" 20 590
sleep 0.5
shot "$work/back.png"
c="$(change "$work/title.png" "$work/back.png" "$heading")"
below "$c" 0.05 || fail "Return did not lead back to the title screen (change $c)"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "1 passed, 0 failed"
