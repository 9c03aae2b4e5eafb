#!/usr/bin/env bash
# The story's pictures in a real X server: the title screen, シナリオ, the
# second scenario's board, Start, and the scene-change showcase it runs. One
# screenshot is taken while a transition is under way and one once a stage
# stands; they must differ, and the stage must not be a flat colour. Clicks
# move the story on past its first message.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare
e2e_start_xvfb
start_debug_player
xdotool mousemove --window "$window" 20 590

# シナリオ, then a press on the second scenario's board, then Start.
start_scenario 352 120
# The first stage fades in from black for about 4.3 s after it is built and
# its message waits for clicks; the second stage comes through the diagonal
# rule picture for about 6.4 s after it is built. A screenshot itself takes a
# second or more while a transition runs. The shots during a transition are
# taken at set times into it (a slow player is only further from its end);
# those of a stage once the screen stands.
wait_for 'bg_lanternstreet.ani' 10
mark() { start="$(date +%s.%N)"; }
at() { local left; left="$(echo "$start + $1 - $(date +%s.%N)" | bc)"; above "$left" 0 && sleep "$left"; }
mark
at 1.5
shot "$work/mid-fade.png"
steady_shot "$work/street.png"
# Clicks complete the first message and go on to the second stage.
for _ in $(seq 8); do
  grep -aq 'charName=.灯里.' "$work/player.log" && break
  xdotool mousemove --window "$window" 400 300
  sleep 0.1
  xdotool click 1
  sleep 0.5
done
wait_for 'charName=.灯里.' 10
mark
at 2.0
shot "$work/mid-wipe.png"
steady_shot "$work/yu.png"

for s in mid-fade street mid-wipe yu; do echo "$s: spread $(spread "$work/$s.png") mean $(brightness "$work/$s.png")"; done
c="$(change "$work/mid-fade.png" "$work/street.png")"
above "$c" 0.03 || fail "the fade looks like the stage it ends on (change $c)"
c="$(change "$work/mid-wipe.png" "$work/yu.png")"
above "$c" 0.01 || fail "the wipe looks like the stage it ends on (change $c)"
c="$(change "$work/street.png" "$work/yu.png")"
above "$c" 0.01 || fail "the second stage did not come (change $c)"
for s in street yu; do
  above "$(spread "$work/$s.png")" 0.05 || fail "the stage $s is flat"
done
fade="$(brightness "$work/mid-fade.png")"
street="$(brightness "$work/street.png")"
above "$street" "$fade" || fail "the fade from black is not darker than its stage ($fade, $street)"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "1 passed, 0 failed"
