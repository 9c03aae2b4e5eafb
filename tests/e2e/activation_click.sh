#!/usr/bin/env bash
# The click that activates the player's window is not a click on the game:
# with another X client holding the focus, a click on the title menu's Exit
# only brings the window back; the next click on Exit ends the program.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool xlogo
e2e_start_xvfb
start_player
settled_window

# Another client takes the focus; there is no window manager to give it back.
xlogo -geometry 150x150+1100+20 &
extra_pids+=($!)
other=""
xlogo_shown() { other="$(xdotool search --onlyvisible --name '^xlogo$' 2>/dev/null | head -n 1)"; [ -n "$other" ]; }
wait_until 10 xlogo_shown || fail "xlogo did not show"
xdotool windowfocus --sync "$other" || fail "the focus did not move to xlogo"
focus_on() { [ "$(xdotool getwindowfocus)" = "$1" ]; }
wait_until 5 focus_on "$other" || fail "xlogo does not hold the focus"

# The first click on Exit activates the window and nothing more.
exit_x=664; exit_y=410
xdotool mousemove --window "$window" "$exit_x" "$exit_y"
sleep 0.5
xdotool click 1
wait_until 10 focus_on "$window" || fail "the click did not bring the focus to the window"
# The program would end through a fade out: it is watched for a while.
wait_until 1 bash -c '! kill -0 '"$player_pid"' 2>/dev/null'
running || fail "the click that activated the window ended the program"

# The second click is the player's own: Exit ends the program with 0. The
# pointer moved while the window was inactive went unseen, so it moves again.
xdotool mousemove --window "$window" "$((exit_x + 2))" "$exit_y"
sleep 0.5
xdotool click 1
wait_end 200 || fail "the second click on Exit did not end the program"
[ "$status" = 0 ] || fail "the player ended with $status"
echo "1 passed, 0 failed"
