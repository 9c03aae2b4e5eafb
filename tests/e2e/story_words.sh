#!/usr/bin/env bash
# The demo story played by clicks in a real X server: the title screen,
# シナリオ, the first scenario's board, Start, the messages of the window at the
# bottom clicked through to the first choice, the second choice (the river),
# its page of several messages, its black bands, and on to the end of the
# story and back to the scenario menu. Screenshots of the three panel modes.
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
spread() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:standard_deviation]' info:; }
brightness() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
above() { awk -v c="$1" -v t="$2" 'BEGIN { exit !(c > t) }'; }
below() { awk -v c="$1" -v t="$2" 'BEGIN { exit !(c < t) }'; }
settle() { sleep 2.5; }
logged() { grep -aq "$1" "$work/player.log" 2>/dev/null; }
# Waits up to seconds for a line in the log.
wait_for() {
  for _ in $(seq $(( $2 * 10 ))); do logged "$1" && return 0; sleep 0.1; done
  fail "no '$1' in the log"
}
click_at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.1; xdotool click 1; }
# The player's click in the middle of the scene: completes typing, then advances.
story_click() { click_at 400 300; sleep "${1:-0.4}"; }
# Clicks until the line appears (at most n clicks).
click_until() {
  for _ in $(seq "$2"); do logged "$1" && return 0; story_click; done
  logged "$1" || fail "no '$1' after $2 clicks"
}

find_window
sleep 2
find_window
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "client area is ${WIDTH}x${HEIGHT}, not 800x600"

click_at 450 376  # シナリオ
settle
xdotool mousemove --window "$window" 20 590
sleep 0.5
shot "$work/scenario.png"
click_at 200 440  # the first scenario's board
sleep 0.7
click_at 640 348  # Start
wait_for 'scene = street' 20
sleep 1.5
story_click 0.8   # the first message completes; its click wait
shot "$work/mode1.png"
band="800x150+0+440"
s="$(spread "$work/mode1.png" "$band")"
above "$s" 0.05 || fail "the window at the bottom shows no text (deviation $s)"

click_until 'scene = choice' 40
sleep 1.5
shot "$work/choice.png"
menu="520x132+140+139"
c="$(change "$work/mode1.png" "$work/choice.png" "$menu")"
above "$c" 0.05 || fail "no choice menu (change $c)"
logged 'not built yet' || true
click_at 400 205  # the second choice
wait_for 'SELECTED 1' 5
wait_for 'scene = river' 5
sleep 1.2
for _ in 1 2 3 4 5; do story_click 0.5; done
shot "$work/mode2.png"
c="$(change "$work/mode1.png" "$work/mode2.png" "800x300+0+0")"
above "$c" 0.03 || fail "the page did not cover the upper screen (change $c)"

click_until 'scene = band' 20
sleep 1.5
story_click 0.8
shot "$work/mode3.png"
b="$(brightness "$work/mode3.png" "800x70+0+2")"
below "$b" 0.1 || fail "no black band at the top (brightness $b)"
s="$(spread "$work/mode3.png" "800x75+0+525")"
above "$s" 0.03 || fail "no text in the lower band (deviation $s)"

click_until 'clear_A01 = 1' 30
settle
xdotool mousemove --window "$window" 20 590
sleep 0.5
shot "$work/after-story.png"
c="$(change "$work/scenario.png" "$work/after-story.png" "260x60+40+20")"
below "$c" 0.05 || fail "the scenario menu did not come back after the story (change $c)"
logged 'scene = shrine' && fail "the shrine branch ran as well"
logged 'scene = wait' && fail "the waiting branch ran as well"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "1 passed, 0 failed"
