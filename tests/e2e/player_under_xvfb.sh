#!/usr/bin/env bash
# The player in a real X server, as a person would meet it: the window, the
# title screen, F1 without a help file, a button lit under the pointer, a
# second copy, and Exit.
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

# F1 without a help file beside the program: a box says so, naming the
# file; Enter closes it and the player goes on.
xdotool key --window "$window" F1
wait_for 'quillmoFD.chm : no help file.' 10
find_box "the missing help file"
timeout 30 import -window "$box" "$work/helpbox.png" || fail "no shot of the help box"
xdotool key --window "$box" Return
box_gone() { ! xwininfo -root -children | grep -q '"Emberwick": ()'; }
wait_until 10 box_gone || fail "the help box did not close on Enter"
running || fail "the player ended after the help box"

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
