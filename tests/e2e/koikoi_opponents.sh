#!/usr/bin/env bash
# A free match against an opponent beaten in the story, in a real X server:
# the title menu's 自由対戦 opens the opponent selection, where the story's
# win flag (written into "system.dat" beforehand) has opened yu's face;
# choosing it slides the standing picture and name plate in, Start plays the
# greeting, the dealer ceremony draws the cards, the table shows the
# opponent's face and balloons, a whole 6-month match is played by clicks,
# and the selection comes back. A screenshot of each screen. The sound goes
# through SDL's disk driver into a file: the greeting must be heard in it
# (the music is muted, so only voices and effects are written).
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare python3
set_global="$build_dir/tests/e2e/set_global"
[ -x "$set_global" ] || { echo "skipped: no set_global built"; exit 77; }
e2e_start_xvfb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
mkdir -p "$work/save"
# The quickest waits, six months, no music.
printf 'kkGameSpeed\t0\nkkKaisen\t6\nmuteBGM\t1\n' >"$work/save/sysparams.txt"
"$set_global" "$work/save" win_yu 1 || fail "the win flag could not be written"
start_debug_player
log="$work/player.log"

audio_bytes() { stat -c %s "$work/audio.raw" 2>/dev/null || echo 0; }
# The loudest 16-bit sample of the audio file's bytes $1 to $2.
loudest() {
  python3 - "$work/audio.raw" "$1" "$2" <<'PY'
import struct, sys
path, start, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
start -= start % 4
with open(path, "rb") as f:
    f.seek(start)
    data = f.read(max(0, end - start) // 4 * 4)
samples = struct.unpack("<%dh" % (len(data) // 2), data) if data else ()
print(max((abs(s) for s in samples), default=0))
PY
}

click_at 188 138  # 自由対戦
settle
steady_shot "$work/selection.png"
# Only the beaten opponent's face can be chosen: yu's is in colour, the
# others drained.
lit="$(brightness "$work/selection.png" 110x110+43+51)"
dim="$(brightness "$work/selection.png" 110x110+166+51)"
awk -v a="$lit" -v b="$dim" 'BEGIN { exit !(a > b + 0.05) }' || fail "yu's face is not lit ($lit against $dim)"

# yu: the standing picture slides in from the right, the name plate from below.
click_at 98 106
wait_for 'select 0' 10
wait_for 'SceneKoikoiSelect::setFace( 0 ) is called.' 10
sleep 1
steady_shot "$work/chosen.png"
c="$(change "$work/selection.png" "$work/chosen.png" 260x480+540+120)"
above "$c" 0.05 || fail "no standing picture slid in (change $c)"

# Start: the second pose and the greeting, heard in the audio file.
greeting_from="$(audio_bytes)"
click_at 470 352
wait_for 'Start 0' 10
sleep 0.5
shot "$work/greeting.png"
wait_for 'SceneKoikoi::SceneKoikoi() is called.' 30
greeting_to="$(audio_bytes)"
peak="$(loudest "$greeting_from" "$greeting_to")"
[ "$peak" -gt 1000 ] || fail "the greeting was not heard (loudest sample $peak)"
