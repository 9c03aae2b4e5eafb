#!/usr/bin/env bash
# Named pipes, then folders, where the player's own files belong (the global
# store, the settings, the pictures seen, a save, its thumbnail, read marks):
# the player starts as on a fresh machine, without waiting for a writer, and a
# termination signal ends it. With a folder in the place of the quick-save
# slot's save file, a quick save fails and leaves the slot's picture as it
# was.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool mkfifo import convert compare cmp
e2e_start_xvfb

mkdir -p "$save_dir"
pipes=(system.dat sysparams.txt cgv.dat embr0001.sav embr0001.png main.tbr)
for name in "${pipes[@]}"; do mkfifo "$save_dir/$name" || fail "cannot make a pipe $name"; done

start_player
shown() { xdotool search --onlyvisible --name '^Emberwick$' >/dev/null 2>&1; }
window_shown=0
wait_until 30 shown && window_shown=1
# The title screen is drawn, as on a fresh machine.
if [ "$window_shown" = 1 ]; then
  find_window
  steady_shot "$work/title.png"
fi
# Whatever it did, the signal ends it; a player held in a pipe's open did not.
kill -TERM "$player_pid" 2>/dev/null
wait_end 100 || fail "the player still runs after SIGTERM$([ "$window_shown" = 1 ] || echo ", and never showed its window")"
[ "$window_shown" = 1 ] || fail "the player ended on SIGTERM but never showed its window"
[ "$status" = 0 ] || fail "the player ended with $status on SIGTERM"
# The settings it wrote on the way out took the pipe's place as a file.
[ -f "$save_dir/sysparams.txt" ] || fail "sysparams.txt is not a file after the end"

# Folders in the same places, and in the first scenario's read marks'; the
# quick-save slot (1, as the settings are gone) keeps an old picture.
rm -rf "$save_dir"
mkdir -p "$save_dir"
for name in "${pipes[@]}" fd_A01.tbr; do mkdir "$save_dir/$name" || fail "cannot make a folder $name"; done
rmdir "$save_dir/embr0001.png"
printf 'an older picture' >"$save_dir/embr0001.png"
cp "$save_dir/embr0001.png" "$work/old-picture"
start_debug_player
start_first_scenario
xdotool key --window "$window" alt+q
wait_for 'QSAVE clicked.' 5
wait_for 'embr0001.sav : .*not saved' 10
cmp -s "$save_dir/embr0001.png" "$work/old-picture" || fail "a quick save into a slot whose save file is a folder replaced its picture"
ls "$save_dir" | grep -q 'tmp' && fail "a temporary file stayed in the save folder"
kill -TERM "$player_pid" 2>/dev/null
wait_end 100 || fail "the player still runs after SIGTERM with folders in its files' places"
[ "$status" = 0 ] || fail "the player ended with $status on SIGTERM with folders in its files' places"
for name in "${pipes[@]}" fd_A01.tbr; do
  [ "$name" = embr0001.png ] || [ -d "$save_dir/$name" ] || fail "the folder $name is gone"
done
echo "2 passed, 0 failed"
