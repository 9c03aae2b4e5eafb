#!/usr/bin/env bash
# Ways out of the player in a real X server:
# - a close with keys held (Alt+F4, then Ctrl down, the menu key and Alt up
#   while the question is open) answered Yes ends cleanly with the settings
#   written;
# - SIGTERM to the player's processes (as pkill or a logout sends it), SIGINT
#   to them (Ctrl+C in a terminal) and SIGKILL to the player alone, each while
#   the close question is open: the player and the box's own process both
#   end, and the next start shows its window.
# - the X server ending after the panic key hid the window and a second start
#   brought it back: the player ends within a few seconds without spinning,
#   and writes its settings on the way.
# A close answered No during a movie needs a movie the title menu plays, which
# the demo has not; the frame's tests cover it headless with the player's own
# movie loop (tests/runtime/frame/ClosingTest.cpp).
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool xwininfo
e2e_start_xvfb

# 1. A close with keys held, answered Yes.
start_player
settled_window
rm -f "$save_dir/sysparams.txt"
xdotool mousemove --window "$window" 400 300
sleep 0.3
xdotool keydown alt
xdotool key F4
find_box "the close question"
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
[ -f "$save_dir/sysparams.txt" ] || fail "no sysparams.txt in the data folder after the close with keys held"

shown() { xdotool search --onlyvisible --name '^Emberwick$' >/dev/null 2>&1; }

# 2. A signal while a box is open. The box lives in a process of its own that
#    the player forked; it must not outlast the player nor keep its lock.
#    ThreadSanitizer holds a signal back until the thread it reached leaves
#    its system call, and the player's main thread waits in the box's for as
#    long as the box is up: under it this round is left out.
signals=(TERM INT KILL)
if grep -q __tsan_init "$work/quillmoFD"; then
  echo "signals with a box open: left out under ThreadSanitizer"
  signals=()
fi
start_player
settled_window
for signal in "${signals[@]}"; do
  xdotool mousemove --window "$window" 400 300
  sleep 0.3
  xdotool key alt+F4
  find_box "the close question before SIG$signal"
  box_pid="$(pgrep -P "$player_pid" | head -n 1)"
  [ -n "$box_pid" ] || fail "no process of the box's under the player"
  # pkill and a terminal reach every process of the player; SIGKILL is sent
  # to the player alone, as a task manager does.
  if [ "$signal" = KILL ]; then kill -KILL "$player_pid"; else kill "-$signal" "$player_pid" "$box_pid"; fi
  wait_end 100 || fail "the player still runs after SIG$signal with a box open"
  box_gone() { ! kill -0 "$box_pid" 2>/dev/null; }
  wait_until 5 box_gone || fail "the box's process outlived the player after SIG$signal"
  start_player
  wait_until 30 shown || fail "after SIG$signal with a box open, the next start showed no window (ended: $(running && echo no || echo yes))"
  settled_window
done

# 3. The X server ends after the panic key hid the window and a second start
#    showed it again; in the copy the last round started.
xdotool mousemove --window "$window" 400 300
sleep 0.3
xdotool key BackSpace
hidden() { ! xdotool search --onlyvisible --name '^Emberwick$' >/dev/null 2>&1; }
wait_until 5 hidden || fail "the panic key did not hide the window"
timeout 20 "$work/quillmoFD" >"$work/second.log" 2>&1
second=$?
[ "$second" = 0 ] || fail "the second copy ended with $second"
find_window
rm -f "$save_dir/sysparams.txt"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
if ! wait_end 50; then
  cpu="$(ps -o pcpu= -p "$player_pid" 2>/dev/null)"
  fail "the player still runs $((5 * E2E_PATIENCE)) s after the display went away (cpu ${cpu:-?}%)"
fi
[ -f "$save_dir/sysparams.txt" ] || fail "no sysparams.txt in the data folder after the display went away"

echo "3 passed, 0 failed"
