#!/usr/bin/env bash
# The player in a real X server, as a person would meet it: the window, the
# title screen, a button lit under the pointer, a second copy, and Exit.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare
e2e_start_xvfb
start_player
# The window as it stands once the title menu has faded in (64 ticks).
settled_window

# Then the screen holds a real picture, once the title menu has faded in.
steady_shot "$work/title.png"
flatness="$(spread "$work/title.png")"
above "$flatness" 0.05 || fail "the title screen is flat (deviation $flatness)"

# A second copy raises the first and ends quietly.
timeout 20 "$work/quillmoFD" >"$work/second.log" 2>&1
second=$?
[ "$second" = 0 ] || fail "the second copy ended with $second"
kill -0 "$player_pid" 2>/dev/null || fail "the first copy ended when the second started"

# The Exit button lights under the pointer.
exit_x=664; exit_y=410
crop="100x50+$((exit_x - 50))+$((exit_y - 25))"
xdotool mousemove --window "$window" "$exit_x" "$exit_y"
shot_until "$work/hover.png" "$work/title.png" above 0.05 "$crop" || fail "the Exit button did not light (change $c)"

# Exit ends the program with exit code 0, leaving its settings behind.
xdotool click 1
wait_end 200 || fail "the player did not end on Exit"
[ "$status" = 0 ] || fail "the player ended with $status"
[ -f "$save_dir/sysparams.txt" ] || fail "no sysparams.txt in the data folder"
[ -f "$work/report.txt" ] || fail "no report.txt"
echo "1 passed, 0 failed"
