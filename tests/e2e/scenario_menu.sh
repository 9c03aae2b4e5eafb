#!/usr/bin/env bash
# The scenario menu in a real X server, as a person would meet it: the title
# screen, シナリオ, the scenario menu with the description of the scenario
# under the pointer's press, Start playing that scenario's story to its end and
# back, and Return back to the title screen.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare
e2e_start_xvfb
start_player
settled_window
xdotool mousemove --window "$window" 20 590
steady_shot "$work/title.png"

# シナリオ: the title menu chooses on the press.
xdotool mousemove --window "$window" 450 376
sleep 0.3
xdotool click 1
settle
cp "$work/settled.png" "$work/scenario.png"
heading="260x60+40+20"
c="$(change "$work/title.png" "$work/scenario.png" "$heading")"
above "$c" 0.05 || fail "the scenario menu did not come (change $c at its heading)"
flatness="$(spread "$work/scenario.png")"
above "$flatness" 0.05 || fail "the scenario menu is flat (deviation $flatness)"

# A press on the fifth scenario's board shows its description in the area.
area="264x176+468+156"
xdotool mousemove --window "$window" 664 500
sleep 0.3
xdotool click 1
shot_until "$work/described.png" "$work/scenario.png" above 0.03 "$area" || fail "no description under the press (change $c)"
steady_shot "$work/described.png"
c="$(change "$work/scenario.png" "$work/described.png" "$area")"
above "$c" 0.03 || fail "no description under the press (change $c)"
c="$(change "$work/scenario.png" "$work/described.png" "200x150+20+20")"
below "$c" 0.02 || fail "the description reached beyond its area (change $c)"

# Start: the story scene plays the fifth scenario, clicked through to its
# end, and the scenario menu comes back, the scenario now marked as read.
xdotool mousemove --window "$window" 640 348
sleep 0.3
xdotool click 1
click_until 'clear_A05 = 1' 40
settle 'clear_A05 = 1'
xdotool mousemove --window "$window" 20 590
steady_shot "$work/after-story.png"
c="$(change "$work/scenario.png" "$work/after-story.png" "$heading")"
below "$c" 0.05 || fail "the scenario menu did not come back after the story (change $c)"
grep -aq 'clear_A05 = 1' "$work/player.log" || fail "the story did not run its script to the end"
# Return: the button acts on the release over it, and the title screen comes back.
xdotool mousemove --window "$window" 640 395
sleep 0.3
xdotool click 1
settle
xdotool mousemove --window "$window" 20 590
steady_shot "$work/back.png"
c="$(change "$work/title.png" "$work/back.png" "$heading")"
below "$c" 0.05 || fail "Return did not lead back to the title screen (change $c)"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "1 passed, 0 failed"
