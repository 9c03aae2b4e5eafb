#!/usr/bin/env bash
# The backlog in a real X server: the demo story's first messages clicked
# through, the wheel turned away from the player opens the backlog on the
# newest message with the gauge at the right edge, the Up key shows the
# message before, and Escape closes it on the message where the story stood.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare
e2e_start_xvfb
start_debug_player
start_first_scenario
# Three messages: each click completes the typing or goes on.
for _ in 1 2 3 4 5; do story_click 0.6; done
steady_shot "$work/before.png"

gauge="18x144+782+456"
xdotool mousemove --window "$window" 400 300
xdotool click 4  # the wheel away from the player
wait_for 'backlog pointer=' 5
shot_until "$work/backlog.png" "$work/before.png" above 0.05 "$gauge" || fail "no gauge at the right edge (change $c)"
steady_shot "$work/backlog.png"
newest="$(grep -a 'backlog pointer=' "$work/player.log" | tail -n 1 | sed 's/.*pointer=\([0-9]*\).*/\1/')"
[ "$newest" -ge 1 ] || fail "the backlog opened on entry $newest; too few messages"

xdotool key --window "$window" Up
wait_for "backlog pointer=$((newest - 1))," 5
shot_until "$work/older.png" "$work/backlog.png" above 0.01 "800x150+0+440" ||
  fail "the older message did not replace the newest (change $c)"

xdotool key --window "$window" Escape
shot_until "$work/after.png" "$work/before.png" below 0.02 "$gauge"
steady_shot "$work/after.png"
c="$(change "$work/before.png" "$work/after.png" "$gauge")"
below "$c" 0.02 || fail "the gauge stayed after closing (change $c)"
c="$(change "$work/before.png" "$work/after.png" "800x150+0+440")"
below "$c" 0.05 || fail "closing did not show the message where the story stood (change $c)"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "1 passed, 0 failed"
