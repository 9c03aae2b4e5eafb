#!/usr/bin/env bash
# The click that activates the player's window is not a click on the game:
# with another X client holding the focus, a click on the title menu's Exit
# only brings the window back; the next click on Exit ends the program.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
for tool in Xvfb xdotool xlogo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done

work="$(mktemp -d)"
xvfb_pid=""
player_pid=""
other_pid=""
cleanup() {
  [ -n "$player_pid" ] && kill -KILL "$player_pid" 2>/dev/null
  [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] && cp "$work/player.log" /tmp/fd-player.log; rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; [ -f "$work/player.log" ] && tail -n 60 "$work/player.log"; exit 1; }

# The program directory is the executable's: a copy keeps this run apart.
cp "$build_dir/quillmoFD" "$build_dir"/*.paz "$work/"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
export SDL_AUDIODRIVER=dummy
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
find_window
sleep 2
find_window
running() { kill -0 "$player_pid" 2>/dev/null; }

# Another client takes the focus; there is no window manager to give it back.
xlogo -geometry 150x150+1100+20 &
other_pid=$!
other=""
for _ in $(seq 100); do
  other="$(xdotool search --onlyvisible --name '^xlogo$' 2>/dev/null | head -n 1)"
  [ -n "$other" ] && break
  sleep 0.1
done
[ -n "$other" ] || fail "xlogo did not show"
xdotool windowfocus --sync "$other" || fail "the focus did not move to xlogo"
sleep 0.5
[ "$(xdotool getwindowfocus)" = "$other" ] || fail "xlogo does not hold the focus"

# The first click on Exit activates the window and nothing more.
exit_x=664; exit_y=410
xdotool mousemove --window "$window" "$exit_x" "$exit_y"
sleep 0.5
xdotool click 1
sleep 2
running || fail "the click that activated the window ended the program"
[ "$(xdotool getwindowfocus)" = "$window" ] || fail "the click did not bring the focus to the window"

# The second click is the player's own: Exit ends the program with 0. The
# pointer moved while the window was inactive went unseen, so it moves again.
xdotool mousemove --window "$window" "$((exit_x + 2))" "$exit_y"
sleep 0.5
xdotool click 1
for _ in $(seq 200); do running || break; sleep 0.1; done
running && fail "the second click on Exit did not end the program"
wait "$player_pid"
status=$?
player_pid=""
[ "$status" = 0 ] || fail "the player ended with $status"
echo "1 passed, 0 failed"
