#!/usr/bin/env bash
# The demo story heard and its movie seen in a real X server: the first
# scenario is clicked through its shortest branch to the epilogue's movie; two
# screenshots taken a second apart while the movie plays must differ, and the
# story must go on after it. Everything the player sends to the sound card
# goes through SDL's disk driver into a file, which must not be silent.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare python3
e2e_start_xvfb
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$work/audio.raw"
start_debug_player
start_scenario 200 440  # the first scenario
wait_for 'scene = street' 20
wait_for 'PLAY BGM_01a.ogg:BGM_01.ogg' 5
# The menu's music has faded by now; from here on the mix is the story's.
sleep 2
story_from="$(stat -c %s "$work/audio.raw")"
click_until 'scene = choice' 40
steady_shot "$work/choice.png"
click_at 400 249  # the third choice: wait here
wait_for 'SELECTED 2' 5
# Clicks up to the story's last message, then one click once it stands (a
# click while the movie plays would skip it) and the movie starts.
click_until 'scene = end' 30
steady_shot "$work/last-message.png"
click_at 400 300
if ! wait_until 10 logged 'cmdif_PlayMovie( ed_A01.mpg'; then
  click_at 400 300
  wait_for 'cmdif_PlayMovie( ed_A01.mpg' 10
fi
story_to="$(stat -c %s "$work/audio.raw")"
# Shots while the movie plays: the first that shows a picture, then a later
# one that differs from it (a slow player may show black, or one picture, a
# while).
shown=""
moved=""
for _ in $(seq $((20 * E2E_PATIENCE))); do
  logged 'scene = epilogue' && break
  if [ -z "$shown" ]; then
    shot "$work/movie1.png"
    logged 'scene = epilogue' && break
    above "$(spread "$work/movie1.png")" 0.03 && shown=1
  else
    shot "$work/movie2.png"
    logged 'scene = epilogue' && break
    c="$(change "$work/movie1.png" "$work/movie2.png")"
    above "$c" 0.005 && { moved=1; break; }
  fi
  sleep 0.3
done
[ -n "$moved" ] || fail "the movie stood still or showed no picture (change ${c:-none}), or ended before two shots"
wait_for 'scene = epilogue' 10
steady_shot "$work/after-movie.png"
logged 'cannot be played' && fail "a sound or the movie could not be played"

c="$(change "$work/movie1.png" "$work/movie2.png")"
above "$c" 0.005 || fail "the movie stood still (change $c)"
above "$(spread "$work/movie1.png")" 0.03 || fail "the movie is a flat picture"
c="$(change "$work/movie2.png" "$work/after-movie.png")"
above "$c" 0.01 || fail "the story did not come back after the movie (change $c)"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
# The disk driver writes the mix as it is played: 16-bit samples.
loud="$(python3 - "$work/audio.raw" "$story_from" "$story_to" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()[int(sys.argv[2]) & ~3:int(sys.argv[3]) & ~3]
n = len(data) // 2
samples = struct.unpack('<%dh' % n, data[:n * 2])
print(sum(1 for s in samples if abs(s) > 300) / max(n, 1))
PY
)"
echo "audio: $(stat -c %s "$work/audio.raw") bytes, the story's $((story_to - story_from)), share of loud samples $loud"
above "$loud" 0.05 || fail "the story was not heard (share of loud samples $loud)"
echo "1 passed, 0 failed"
