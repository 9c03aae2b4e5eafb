#!/usr/bin/env bash
# The story's pictures in a real X server: the title screen, シナリオ, the
# second scenario's board, Start, and the scene-change showcase it runs. One
# screenshot is taken while a transition is under way and one once a stage
# stands; they must differ, and the stage must not be a flat colour. Clicks
# move the story on past its first message.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
for tool in Xvfb xdotool import convert compare bc; do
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
change() {
  compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
above() { awk -v c="$1" -v t="$2" 'BEGIN { exit !(c > t) }'; }
spread() { convert "$1" -colorspace Gray -format '%[fx:standard_deviation]' info:; }
settle() { sleep 2.5; }
# Waits until the log holds the line, or fails.
wait_log() {
  for _ in $(seq 200); do grep -aq "$1" "$work/player.log" 2>/dev/null && return 0; sleep 0.05; done
  fail "the log never said: $1"
}

find_window
sleep 2
find_window
xdotool mousemove --window "$window" 20 590
sleep 0.5

# シナリオ, then a press on the second scenario's board, then Start.
xdotool mousemove --window "$window" 450 376
sleep 0.3
xdotool click 1
settle
xdotool mousemove --window "$window" 352 120
sleep 0.3
xdotool click 1
sleep 0.7
xdotool mousemove --window "$window" 640 348
sleep 0.3
xdotool click 1
# The first stage fades in from black for about 4.3 s after it is built and
# its message waits for clicks; the second stage comes through the diagonal
# rule picture for about 6.4 s after it is built. A screenshot itself takes a
# second or more while a transition runs.
wait_log 'bg_lanternstreet.ani'
mark() { start="$(date +%s.%N)"; }
at() { local left; left="$(echo "$start + $1 - $(date +%s.%N)" | bc)"; above "$left" 0 && sleep "$left"; }
mark
at 1.5
shot "$work/mid-fade.png"
at 5.5
shot "$work/street.png"
# Clicks complete the first message and go on to the second stage.
for _ in $(seq 8); do
  grep -aq 'charName=.yu.' "$work/player.log" && break
  xdotool mousemove --window "$window" 400 300
  sleep 0.1
  xdotool click 1
  sleep 0.5
done
wait_log 'charName=.yu.'
mark
at 2.0
shot "$work/mid-wipe.png"
at 8.0
shot "$work/yu.png"

for s in mid-fade street mid-wipe yu; do echo "$s: spread $(spread "$work/$s.png") mean $(convert "$work/$s.png" -colorspace Gray -format '%[fx:mean]' info:)"; done
c="$(change "$work/mid-fade.png" "$work/street.png")"
above "$c" 0.03 || fail "the fade looks like the stage it ends on (change $c)"
c="$(change "$work/mid-wipe.png" "$work/yu.png")"
above "$c" 0.01 || fail "the wipe looks like the stage it ends on (change $c)"
c="$(change "$work/street.png" "$work/yu.png")"
above "$c" 0.01 || fail "the second stage did not come (change $c)"
for s in street yu; do
  above "$(spread "$work/$s.png")" 0.05 || fail "the stage $s is flat"
done
fade="$(convert "$work/mid-fade.png" -colorspace Gray -format '%[fx:mean]' info:)"
street="$(convert "$work/street.png" -colorspace Gray -format '%[fx:mean]' info:)"
above "$street" "$fade" || fail "the fade from black is not darker than its stage ($fade, $street)"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "1 passed, 0 failed"
