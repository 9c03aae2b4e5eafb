#!/usr/bin/env bash
# A free match against an opponent beaten in the story, in a real X server:
# the title menu's 自由対戦 opens the opponent selection, where the story's
# win flag (written into "system.dat" beforehand) has opened yu's face;
# choosing it slides the standing picture and name plate in, Start plays the
# greeting, the dealer ceremony draws the cards, the table shows the
# opponent's face and balloons, a whole 6-month match is played by clicks,
# and the selection comes back. A screenshot of each screen; the standing
# pictures, the name plate and the face at the table are the archive's
# pictures at their places (right edge on the screen's, bottom on its bottom;
# the plate at x 321 on the bottom; the face at the right edge, top 128). The sound goes
# through SDL's disk driver into a file: the greeting must be heard in it
# (the music is muted, so only voices and effects are written).
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare identify python3
[ -x "$build_dir/tools/pazpack" ] || { echo "skipped: no pazpack built"; exit 77; }
set_global="$build_dir/tests/e2e/set_global"
[ -x "$set_global" ] || { echo "skipped: no set_global built"; exit 77; }
e2e_start_xvfb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
mkdir -p "$save_dir"
# The quickest waits, six months, no music.
printf 'kkGameSpeed\t0\nkkKaisen\t6\nmuteBGM\t1\n' >"$save_dir/sysparams.txt"
"$set_global" "$save_dir" win_yu 1 || fail "the win flag could not be written"
start_debug_player
log="$work/player.log"
source "$(dirname "$0")/lib/koikoi.sh"
archive_pictures 3 st
archive_pictures 4 sys
width_of() { identify -format '%w' "$1"; }
height_of() { identify -format '%h' "$1"; }
# A picture of the archive shown at (x, y): at most 5% of its opaque pixels
# differ (eyes and mouth move); a few pixels off, far more do.
shown_at() {
  local m
  m="$(misplaced "$1" "$2" "$3" "$4")"
  below "$m" 0.05 || fail "$(basename "$2") is not at $3,$4 in $(basename "$1") ($m of it differs)"
}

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
# yu's first pose stands at the bottom-right corner, her name plate at x 321 on the bottom.
pose="$work/st/kksyu1.png"
shown_at "$work/chosen.png" "$pose" $(( 800 - $(width_of "$pose") )) $(( 600 - $(height_of "$pose") ))
plate="$work/sys/kksyun.png"
shown_at "$work/chosen.png" "$plate" 321 $(( 600 - $(height_of "$plate") ))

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
# She greets in her second pose, at the same corner.
pose="$work/st/kksyu2.png"
shown_at "$work/greeting.png" "$pose" $(( 800 - $(width_of "$pose") )) $(( 600 - $(height_of "$pose") ))

# The dealer ceremony: two cards face down and the opponent greeting again.
wait_for 'SceneKoikoi : panel oyakime at' 30
read -r px py <<<"$(grep -a 'SceneKoikoi : panel oyakime at' "$log" | tail -n 1 | sed -E 's/.* at (-?[0-9]+),(-?[0-9]+).*/\1 \2/')"
settle
steady_shot "$work/ceremony.png"
click_at $(( px + 240 + 25 )) $(( py + 120 + 36 ))  # card 0
wait_for 'PanelOyakime::HandleMouseClicked( 0 ) is called.' 10
wait_for '親: ' 30
sleep 0.3
shot "$work/dealer.png"
c="$(change "$work/ceremony.png" "$work/dealer.png" 460x440+$px+$py)"
above "$c" 0.02 || fail "the cards did not turn and part (change $c)"

# The match, played by clicks at the table's places as koikoi_match.sh does:
# the first card the game offers, stop at each koi-koi decision, OK on each
# sheet.
done_at="$(lines)"
table_shot=""
# The opponent's face at the right edge and its balloon beside it.
face_area="200x250+600+128"
balloon_area="214x96+385+188"
said_lines() { grep -ac 'CHanafudaDraw::DisplayNpcMessage' "$log"; }
talk_seen=""
talk_check_from="$(said_lines)"
# A line just said: shots while the balloon opens and the lips move; one with
# the balloon standing and the face changed since the line began is kept.
catch_talk() {
  shot "$work/talk-before.png"
  for i in 1 2 3 4 5 6 7 8; do
    sleep 0.12
    shot "$work/talk-$i.png"
  done
  local i b f
  for i in 8 7 6 5 4 3 2 1; do
    b="$(change "$work/talk-before.png" "$work/talk-$i.png" "$balloon_area")"
    f="$(change "$work/talk-before.png" "$work/talk-$i.png" "$face_area")"
    if above "$b" 0.05; then
      cp "$work/talk-$i.png" "$work/talking.png"
      talk_balloon="$b"; talk_face="$f"
      return 0
    fi
  done
  return 1
}
for _ in $(seq 4000); do
  running || fail "the player ended during the match"
  logged 'koikoi->control() returned' && break
  if [ -z "$talk_seen" ] && [ "$(said_lines)" -gt "$talk_check_from" ]; then
    catch_talk && talk_seen=1
    talk_check_from="$(said_lines)"
  fi
  next_request || continue
  case "$request" in
    *"buttons 0-"*)
      if [ -z "$table_shot" ]; then sleep 0.3; shot "$work/table.png"; table_shot=1; fi
      read -r x y <<<"$(hand_centre 0)"; press "$x" "$y" ;;
    *"button "*" on"*) press_field_choice ;;
    *"panel "*) press_panel ;;
  esac
  done_at="$n"
done
logged 'koikoi->control() returned' || fail "the match did not end"
[ -n "$talk_seen" ] || fail "the opponent never showed a balloon"
# The face at the table: one of yu's faces with its right edge on the
# screen's and its top at 128.
face_spread="$(spread "$work/talking.png" "$face_area")"
above "$face_spread" 0.05 || fail "no face at the table (spread $face_spread)"
best=1
for face in "$work"/st/f_yu[0-9][0-9].png; do
  m="$(misplaced "$work/talking.png" "$face" $(( 800 - $(width_of "$face") )) 128)"
  below "$m" "$best" && { best="$m"; best_face="$(basename "$face")"; }
done
below "$best" 0.05 || fail "none of yu's faces stands at the right edge, top 128 (best $best_face, $best of it differs)"
months="$(grep -ac 'SceneKoikoi : panel scorebook' "$log")"
[ "$months" = 6 ] || fail "the free match showed $months score sheets, not 6"

# Back at the selection, yu still chosen-able.
wait_for '~SceneKoikoi::SceneKoikoi() is called.' 20
settle
steady_shot_showing "$work/back.png" "$work/selection.png" 0.05 || fail "the selection did not come back (change $c)"
running || fail "the player ended after the match"
echo "koikoi opponents: selection (yu's pose and plate in place), greeting (second pose, loudest $peak), ceremony, a balloon (change $talk_balloon, face $best_face in place), a 6-month match, selection again"
