#!/usr/bin/env bash
# Named pipes where the player's own files belong (the global store, the
# settings, the pictures seen, a save, its thumbnail, read marks): the player
# starts as on a fresh machine, without waiting for a writer, and a
# termination signal ends it.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool mkfifo import convert compare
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
echo "1 passed, 0 failed"
