#!/usr/bin/env bash
# The in-game menu bar in a real X server: the first scenario's first
# message waits for a click; the mouse in the bottom-right corner grows the
# bar, the mouse on its settings button lights it (zoomed and brightened),
# and a click on its quick-save button reports the button and closes the bar.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare
e2e_start_xvfb
move_to() { xdotool mousemove --window "$window" "$1" "$2"; }

start_debug_player
start_first_scenario
click_at 400 300  # the next message, typed, waits
# At its pause: a screen that stands for two shots on a busy machine may still be typing.
wait_for 'ScriptEngine::tdif_InlinePause() is called.' 20
steady_shot "$work/waiting.png"

# The bar stands at 614,425 to 794,585; its settings button at 726,522 (56 x 26).
bar="180x160+614+425"
move_to 780 590
shot_until "$work/open.png" "$work/waiting.png" above 0.05 "$bar" || fail "no menu bar in the corner (change $c)"
steady_shot "$work/open.png" "$bar"
c="$(change "$work/waiting.png" "$work/open.png" "$bar")"
above "$c" 0.05 || fail "no menu bar in the corner (change $c)"
move_to 754 535
# The lit button grows about its centre to 84 x 39: its edge reaches past its own place.
zoom="14x39+712+516"
shot_until "$work/lit.png" "$work/open.png" above 0.05 "$zoom" || fail "the settings button did not light (change $c)"

click_at 746 460  # Qセーブ (714,447, 64 x 26)
wait_for '1 clicked' 5
shot_until "$work/closed.png" "$work/waiting.png" below 0.05 "$bar"
c="$(change "$work/waiting.png" "$work/closed.png" "$bar")"
below "$c" 0.05 || fail "the bar did not close after the click (change $c)"
running || fail "the player ended"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "1 passed, 0 failed"
