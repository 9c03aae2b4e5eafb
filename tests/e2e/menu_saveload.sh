#!/usr/bin/env bash
# Saving and loading in a real X server: the fourth scenario started from the
# scenario menu, a save from the story's popup menu into slot 3 of page 1
# with a Japanese comment typed into the prompt, the slot seen on reopening
# the save screen and saved over with a new comment typed over the old one
# (which the prompt shows selected), then a fresh start and a load from the title menu's
# scenario menu; a cancelled comment keeps the save screen. Screenshots of the prompt, the reopened page and the loaded
# story. Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare
e2e_start_xvfb
double_at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.1; xdotool click --repeat 2 --delay 80 1; }
slot3=(203 394)  # the middle of slot 3

start_debug_player
start_scenario 440 470  # the fourth scenario
wait_for 'route = 0' 20
steady_shot "$work/first.png"
click_at 400 300  # the next message
steady_shot "$work/story.png"

# The popup menu's save item (its access key), then the slot.
xdotool mousemove --window "$window" 400 300; sleep 0.1; xdotool click 3
wait_popup
xdotool key s
wait_for 'SaveLoadMenu::init( page=1, mode=0 )' 5
steady_shot "$work/savescreen.png"
double_at "${slot3[@]}"
wait_for 'dlgSaveComment() : WM_INITDIALOG' 5
sleep 0.5
# Escape cancels the comment; the save screen stays and asks again.
xdotool key Escape
steady_shot "$work/savescreen2.png"
double_at "${slot3[@]}"
asked_twice() { [ "$(count_logged 'WM_INITDIALOG')" -ge 2 ]; }
wait_until 5 asked_twice || fail "the save screen closed with the cancelled comment"
logged 'SceneGame::SaveGame(' && fail "a cancelled comment saved"
# The prompt shows before the comment is typed into it.
shot_until "$work/prompt.png" "$work/story.png" above 0.05 "480x124+160+238"
sleep 0.5
# xdotool types a kana by mapping it onto a spare key for the moment; a slow
# player (a sanitizer build, a busy machine) must read each mapping before
# the next one replaces it, so the pace follows the run's patience.
type_delay=$(( 60 * E2E_PATIENCE ))
for ch in テ ス ト '\'; do
  xdotool type --delay "$type_delay" "$ch"
  sleep "$(awk -v d="$type_delay" 'BEGIN { print d / 1000 }')"
done
c="$(change "$work/story.png" "$work/prompt.png" "480x124+160+238")"
above "$c" 0.05 || fail "no prompt in the middle of the frame (change $c)"
xdotool key Return
wait_for 'SceneGame::SaveGame(' 5
saved() { [ -s "$save_dir/embr0013.sav" ] && [ -s "$save_dir/embr0013.png" ]; }
wait_until 10 saved
[ -s "$save_dir/embr0013.sav" ] || fail "no embr0013.sav"
[ -s "$save_dir/embr0013.png" ] || fail "no embr0013.png"
# The head: the id, then "テスト" in Shift-JIS with the full-width sign for "\".
printf 'Zavell/EMBERWICKLANTERN 1.00\0\x83\x65\x83\x58\x83\x67\x81\x8f\0' >"$work/head.bin"
cmp -n 38 "$work/head.bin" "$save_dir/embr0013.sav" >/dev/null || fail "embr0013.sav does not start with the id and the comment"
size="$(identify -format '%wx%h' "$save_dir/embr0013.png")"
[ "$size" = 100x75 ] || fail "the thumbnail is $size"

# Reopened, the save screen shows the slot.
xdotool mousemove --window "$window" 400 300; sleep 0.1; xdotool click 3
wait_popup
xdotool key s
wait_for 'X X X O X X X X X X' 5
steady_shot "$work/reopened.png"
thumb="100x75+43+357"
s="$(spread "$work/reopened.png" "$thumb")"
# Saving over it: the prompt starts with the old comment selected, so what
# is typed replaces it; the overwrite question is answered Yes.
double_at "${slot3[@]}"
asked_thrice() { [ "$(count_logged 'WM_INITDIALOG')" -ge 3 ]; }
wait_until 20 asked_thrice || fail "no prompt for saving over the slot"
shot_until "$work/prompt-over.png" "$work/reopened.png" above 0.05 "480x124+160+238" || fail "no prompt (change $c)"
xdotool type --delay "$type_delay" "new"
sleep 0.3
xdotool key Return
find_box "the overwrite question"
eval "$(xwininfo -id "$box" | awk '/Absolute upper-left X/ { print "bx=" $4 } /Absolute upper-left Y/ { print "by=" $4 } /Width:/ { print "bw=" $2 } /Height:/ { print "bh=" $2 }')"
# "Yes" is the first of the two buttons centred along the bottom of the box.
xdotool mousemove "$((bx + bw / 2 - 54))" "$((by + bh - 29))" click 1
resaved() { [ "$(count_logged 'SceneGame::SaveGame(')" -ge 2 ]; }
wait_until 10 resaved || fail "saving over the slot did not save"
printf 'Zavell/EMBERWICKLANTERN 1.00\0new\0' >"$work/head2.bin"
over_saved() { cmp -n 33 "$work/head2.bin" "$save_dir/embr0013.sav" >/dev/null 2>&1; }
wait_until 10 over_saved || fail "the comment typed over the old one was not saved alone: $(head -c 48 "$save_dir/embr0013.sav" | tail -c +30 | od -c | head -2)"

# A fresh start: the title menu, the scenario menu's Load, the slot.
kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
start_player
settled_window
click_at 450 376  # シナリオ
settle
click_at 640 372  # Load
wait_for 'SaveLoadMenu::init( page=1, mode=1 )' 10
steady_shot "$work/loadscreen.png"
double_at "${slot3[@]}"
wait_for 'SceneLoadGame::LoadGame(' 5
wait_for 'SceneGame::LoadGame(' 5
steady_shot "$work/loaded.png" "800x440+0+0"
logged 'ID mismatch\|LoadGame() : .* failed' && fail "the load failed"
c="$(change "$work/story.png" "$work/loaded.png" "800x440+0+0")"
below "$c" 0.08 || fail "the loaded story does not show the saved scene (change $c)"
logged 'SceneStoryMenu' && grep -a 'SceneStoryMenu' "$work/player.log" | tail -1

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "reopened thumbnail spread $s"
