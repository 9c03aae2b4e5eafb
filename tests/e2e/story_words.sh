#!/usr/bin/env bash
# The demo story played by clicks in a real X server: the title screen,
# シナリオ, the first scenario's board, Start, the messages of the window at the
# bottom clicked through to the first choice, the second choice (the river),
# its page of several messages, its black bands, and on to the end of the
# story and back to the scenario menu. Screenshots of the three panel modes.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare
e2e_start_xvfb
start_debug_player

click_at 450 376  # シナリオ
settle
xdotool mousemove --window "$window" 20 590
steady_shot "$work/scenario.png"
click_at 200 440  # the first scenario's board
steady_shot "$work/board.png"
click_at 640 348  # Start
wait_for 'scene = street' 20
steady_shot "$work/mode1.png"  # the first message typed; its click wait
band="800x150+0+440"
s="$(spread "$work/mode1.png" "$band")"
above "$s" 0.05 || fail "the window at the bottom shows no text (deviation $s)"

click_until 'scene = choice' 40
steady_shot "$work/choice.png"
menu="520x132+140+139"
c="$(change "$work/mode1.png" "$work/choice.png" "$menu")"
above "$c" 0.05 || fail "no choice menu (change $c)"
logged 'not built yet' || true
click_at 400 205  # the second choice
wait_for 'SELECTED 1' 5
wait_for 'scene = river' 5
# On the river's dark page the click-wait mark (20 x 20, bright) keeps
# pulsing: two shots of a page that stands still differ by up to about
# 0.0045 there, while a line still typing (glyphs added between the shots)
# differs by more than 0.01.
steady_shot "$work/river.png" "" 0.01
for _ in 1 2 3 4 5; do story_click 0.5; done
steady_shot "$work/mode2.png" "" 0.01
c="$(change "$work/mode1.png" "$work/mode2.png" "800x300+0+0")"
above "$c" 0.03 || fail "the page did not cover the upper screen (change $c)"

click_until 'scene = band' 20
steady_shot "$work/mode3.png"  # the band's first message typed
b="$(brightness "$work/mode3.png" "800x70+0+2")"
below "$b" 0.1 || fail "no black band at the top (brightness $b)"
s="$(spread "$work/mode3.png" "800x75+0+525")"
above "$s" 0.03 || fail "no text in the lower band (deviation $s)"

click_until 'clear_A01 = 1' 30
settle 'clear_A01 = 1'
xdotool mousemove --window "$window" 20 590
steady_shot_showing "$work/after-story.png" "$work/scenario.png" 0.05 "260x60+40+20" || fail "the scenario menu did not come back after the story (change $c)"
logged 'scene = shrine' && fail "the shrine branch ran as well"
logged 'scene = wait' && fail "the waiting branch ran as well"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "1 passed, 0 failed"
