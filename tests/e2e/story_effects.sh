#!/usr/bin/env bash
# Snow in a real X server: the second scenario is started and clicked on to
# the line where the snow begins; a screenshot before it and two during it
# must differ in the sky above the window (the flakes fall), and the stage
# must still show through.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare
e2e_start_xvfb
start_debug_player

sky="800x420+0+0"
start_scenario 352 120  # the second scenario
wait_for 'bg_lanternstreet.ani' 10
# Clicks through the first two messages and their stage changes until the snow starts.
for _ in $(seq 30); do
  logged 'scene = snow' && break
  # The stage before the snow, once its wipe has ended.
  logged 'charName=.灯里.' && [ ! -f "$work/before.png" ] && steady_shot "$work/before.png" "$sky"
  click_at 400 300
  sleep 0.7
done
wait_for 'scene = snow' 5
[ -f "$work/before.png" ] || fail "no screenshot before the snow"
# The snow fades in over about three seconds, then falls.
shot_until "$work/snow.png" "$work/before.png" above 0.002 "$sky" || fail "no snow over the stage (change $c)"
shot_until "$work/snow2.png" "$work/snow.png" above 0.002 "$sky" || fail "the snow does not fall (change $c)"

for s in before snow snow2; do echo "$s: spread $(spread "$work/$s.png" "$sky") mean $(brightness "$work/$s.png" "$sky")"; done
c="$(change "$work/before.png" "$work/snow.png" "$sky")"
above "$c" 0.002 || fail "no snow over the stage (change $c)"
c="$(change "$work/snow.png" "$work/snow2.png" "$sky")"
above "$c" 0.002 || fail "the snow does not fall (change $c)"
# Flakes are small: the stage is still there under them.
below "$c" 0.5 || fail "the snow covers the stage (change $c)"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
exit 0
