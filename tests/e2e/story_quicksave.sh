#!/usr/bin/env bash
# A quick save under a real X server, from a program folder the player
# cannot write to (a system-wide install, a disc): the demo story to its
# first click wait, Alt+Q, the quick save's notice sliding up from the
# bottom edge, and the slot's save file and thumbnail in the user's data
# folder; the program folder gets nothing, the system report goes to the
# data folder too. The thumbnail is the screen at 100x75; the save begins
# with the story's id and the quick save's comment. Exit code 77 (skipped)
# where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare identify iconv
# The program folder, read-only: mounted so in a namespace of the player's
# own where that can be had (root writes through file modes), else by its
# modes alone.
mkdir -p "$work/prog"
cp "$work/quillmoFD" "$work"/*.paz "$work/prog/"
program="$work/prog/quillmoFD"
if unshare -rm true 2>/dev/null; then
  player_run=(unshare -rm sh -c 'mount --bind -o ro "$1" "$1" && exec "$2"' mount-ro "$work/prog" "$program")
elif [ "$(id -u)" != 0 ]; then
  chmod -R a-w "$work/prog"
  trap 'chmod -R u+w "$work/prog"; e2e_cleanup' EXIT
else
  echo "skipped: no way to make the program folder read-only"; exit 77
fi
e2e_start_xvfb
start_debug_player
start_first_scenario
click_at 400 300  # the next message, typed; its click wait
xdotool mousemove --window "$window" 20 590
# A slow player may still show the first message a while: the shot that
# stands must be of the next one.
shot_until "$work/next.png" "$work/street.png" above 0.01 "800x150+0+440" || fail "the next message did not come (change $c)"
steady_shot "$work/before.png"
xdotool key --window "$window" alt+q
wait_for 'QSAVE clicked.' 5
wait_for 'SceneGame::SaveGame(' 5
# The notice rises at the left of the bottom edge, a pixel a tick, and stays.
shot_until "$work/notice.png" "$work/before.png" above 0.05 "220x40+0+560" || fail "no notice after the quick save (change $c)"
logged 'failed to load nm' && fail "a notice's picture is missing"

save="$save_dir/embr0001.sav"
thumbnail="$save_dir/embr0001.png"
# Each file is written under a temporary name and renamed once whole.
saved() { [ -s "$save" ] && [ -s "$thumbnail" ] && ! ls "$save_dir" | grep -q 'tmp'; }
wait_until 10 saved
[ -s "$save" ] || fail "no quick-save slot"
[ -s "$thumbnail" ] || fail "no thumbnail"
cp "$thumbnail" "$work/thumbnail.png"
size="$(identify -format '%wx%h' "$thumbnail")"
[ "$size" = 100x75 ] || fail "the thumbnail is $size, not 100x75"
id="$(head -c 28 "$save")"
[ "$id" = "Zavell/EMBERWICKLANTERN 1.00" ] || fail "the save begins with '$id'"
comment="$(tail -c +30 "$save" | head -c 14 | iconv -f CP932 -t UTF-8)"
[ "$comment" = "クイックセーブ" ] || fail "the save's comment is '$comment'"
ls "$save_dir" | grep -q 'tmp' && fail "a temporary file stayed in the save folder"
# Nothing was written beside the program; the report went to the data folder.
[ "$(ls "$work/prog" | grep -v -E '^(quillmoFD|[a-z]+\.paz)$')" = "" ] || fail "the program folder got $(ls "$work/prog")"
[ -s "$save_dir/report.txt" ] || fail "no report.txt in the data folder"
# The screen shrunk as the thumbnail shrinks it, before the save's notice came.
convert "$work/before.png" -filter Box -resize 100x75\! "$work/before-small.png"
c="$(change "$work/before-small.png" "$thumbnail")"
below "$c" 0.08 || fail "the thumbnail is not the screen (change $c)"
s="$(spread "$thumbnail")"
above "$s" 0.02 || fail "the thumbnail is flat (deviation $s)"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "1 passed, 0 failed"
