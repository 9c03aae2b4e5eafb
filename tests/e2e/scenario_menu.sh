#!/usr/bin/env bash
# The scenario menu in a real X server, as a person would meet it: the title
# screen, シナリオ, the scenario menu with the description of the scenario
# under the pointer's press, Start playing that scenario's story to its end and
# back, and Return back to the title screen. Then two stories whose scripts
# do not load, each told in one box, after which the scenario menu comes
# back: the first scenario's script is a chain of 31 files each including
# the next twice (refused for its size), the second scenario's is missing.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool xwininfo import convert compare
# The script archive with the first scenario's script replaced and the
# second's left out.
scripts="$work/scripts"
mkdir -p "$scripts"
"$build_dir/tools/pazpack" extract --archive 0 "$build_dir/scr" "$scripts" || fail "cannot unpack the scripts"
rm -f "$scripts/fd_a02.sc"
for i in $(seq 0 30); do
  name="c$i.sc"
  [ "$i" = 0 ] && name=fd_a01.sc
  printf '#include c%d.sc\n#include c%d.sc\n' $((i + 1)) $((i + 1)) >"$scripts/$name"
done
printf '; the end\n' >"$scripts/c31.sc"
"$build_dir/tools/pazpack" pack --archive 0 "$scripts" "$work/scr.paz" || fail "cannot pack the scripts"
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
steady_shot_showing "$work/after-story.png" "$work/scenario.png" 0.05 "$heading" || fail "the scenario menu did not come back after the story (change $c)"
grep -aq 'clear_A05 = 1' "$work/player.log" || fail "the story did not run its script to the end"
# Return: the button acts on the release over it, and the title screen comes back.
xdotool mousemove --window "$window" 640 395
sleep 0.3
xdotool click 1
settle
xdotool mousemove --window "$window" 20 590
steady_shot_showing "$work/back.png" "$work/title.png" 0.05 "$heading" || fail "Return did not lead back to the title screen (change $c)"

# The two stories that cannot load, each from the scenario menu: one box
# (its only button, OK, along its bottom), then the scenario menu again.
boxes() { xwininfo -root -children | grep -c '"Emberwick": ()'; }
xdotool mousemove --window "$window" 450 376
sleep 0.3
xdotool click 1
settle
for board in "200 440" "352 120"; do
  click_at $board
  steady_shot "$work/board.png"
  asked="$(date +%s.%N)"
  click_at 640 348  # Start
  find_box "a story that cannot load ($board)"
  told="$(date +%s.%N)"
  cp "$work/last-steady.png" "$work/refused-board.png" 2>/dev/null
  eval "$(xwininfo -id "$box" | awk '/Absolute upper-left X/ { print "bx=" $4 } /Absolute upper-left Y/ { print "by=" $4 }
                                    /Width:/ { print "bw=" $2 } /Height:/ { print "bh=" $2 }')"
  timeout 30 import -window root "$work/refused-box.png"
  xdotool mousemove "$((bx + bw / 2))" "$((by + bh - 26))" click 1
  settle
  back="$(date +%s.%N)"
  xdotool mousemove --window "$window" 20 590
  steady_shot_showing "$work/refused-back.png" "$work/scenario.png" 0.05 "$heading" || fail "the scenario menu did not come back after a story that cannot load (change $c)"
  [ "$(boxes)" = 0 ] || fail "a second box came for a story that cannot load"
  echo "board $board: box $(awk -v a="$asked" -v b="$told" 'BEGIN { printf "%.1f", b - a }') s after Start," \
       "the scenario menu standing $(awk -v a="$told" -v b="$back" 'BEGIN { printf "%.1f", b - a }') s after the box"
done
[ "$(count_logged 'SceneGame::Init() : .* : load failed')" = 2 ] || fail "a refused start script was tried more than once"
logged 'fd_A01.sc : load failed' || fail "the include chain was not refused"
logged 'fd_A02.sc : load failed' || fail "the missing script was not refused"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "2 passed, 0 failed"
