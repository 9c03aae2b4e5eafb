#!/usr/bin/env bash
# The settings from the title menu in a real X server: System, a volume
# dragged and a switch turned off, OK; the title screen again and the file
# written, with the font name of a fresh start kept as it was, since the font
# was not touched; after a restart the settings show the same values and the
# sample's Latin line (the demo's messages hold no Latin text); full screen
# chosen on OK (refused on this server, which has no 800x600 mode), and the
# window again.
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool xwininfo import convert compare
e2e_start_xvfb
settings="$save_dir/sysparams.txt"
setting() { grep -a "^$1	" "$settings" 2>/dev/null | cut -f2 | tr -d '\r'; }
# The title menu's System button, where the overlay's panels come.
button="200x112+480+48"
# From the title screen, whose shot is $work/title.png: the title menu chooses
# on the press, the overlay fades in over 64 ticks.
open_settings() {
  shot_until "$work/ready.png" "$work/title.png" below 0.03 "$button" || fail "no title screen (change $c)"
  xdotool mousemove --window "$window" 580 100
  sleep 0.2
  xdotool click 1
  shot_until "$1" "$work/title.png" above 0.1 "$button" || fail "the settings did not open (change $c)"
  steady_shot "$1"
}
click_at() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}
stop_player() {
  kill "$player_pid" 2>/dev/null
  wait "$player_pid" 2>/dev/null
  player_pid=""
}

start_player
settled_window
xdotool mousemove --window "$window" 20 590
steady_shot "$work/title.png"
open_settings "$work/settings.png"

# The music volume dragged from 600 to 700 (value 64), the face animation off.
xdotool mousemove --window "$window" 600 100
sleep 0.2
xdotool mousedown 1
for x in 620 650 680 700; do xdotool mousemove --window "$window" "$x" 102; sleep 0.1; done
xdotool mouseup 1
sleep 0.3
click_at 400 240
music="250x60+539+80"
switches="250x197+277+161"
shot_until "$work/changed.png" "$work/settings.png" above 0.01 "$switches"
steady_shot "$work/changed.png"
c="$(change "$work/settings.png" "$work/changed.png" "$music")"
above "$c" 0.01 || fail "the music knob did not move (change $c)"
c="$(change "$work/settings.png" "$work/changed.png" "$switches")"
above "$c" 0.01 || fail "the switch did not change its mark (change $c)"

click_at 600 560
xdotool mousemove --window "$window" 20 590
shot_until "$work/back.png" "$work/title.png" below 0.03 "$button" || fail "OK did not lead back to the title screen (change $c)"
[ "$(setting volumeBGM)" = 64 ] || fail "volumeBGM is '$(setting volumeBGM)' in the file, not 64"
[ "$(setting animation)" = 0 ] || fail "animation is '$(setting animation)' in the file, not 0"
# The settings file is Shift-JIS, like every text of the game.
font="$(setting fontname | iconv -f CP932 -t UTF-8)"
[ "$font" = "ＭＳ Ｐゴシック" ] || fail "OK without touching the font stored '$font', not the fresh start's ＭＳ Ｐゴシック"
stop_player

# A second start shows what the first stored.
start_player
settled_window
xdotool mousemove --window "$window" 20 590
open_settings "$work/restarted.png"
for crop in "$music" "$switches"; do
  c="$(change "$work/changed.png" "$work/restarted.png" "$crop")"
  below "$c" 0.01 || fail "the restarted settings differ at $crop (change $c)"
done
# The sample's first line, "Emberwick", is drawn in the message font: letters
# show where a face without Latin glyphs would leave the band as bare as the
# band beside the word.
latin_line="100x26+32+418"
bare_strip="50x26+150+418"
latin="$(spread "$work/restarted.png" "$latin_line")"
bare="$(spread "$work/restarted.png" "$bare_strip")"
above "$latin" "$(awk -v b="$bare" 'BEGIN { print b + 0.05 }')" || fail "the sample shows no Latin letters (spread $latin, bare $bare)"

# Full screen, chosen and applied by OK. This X server has one display mode,
# its own 1280x1024, and no 800x600 one: the switch is refused with a warning
# box, and what is stored is the window that still shows.
click_at 400 60
shot_until "$work/fullscreen-chosen.png" "$work/restarted.png" above 0.01 "250x101+277+33"
c="$(change "$work/restarted.png" "$work/fullscreen-chosen.png" "250x101+277+33")"
above "$c" 0.01 || fail "the full-screen mark did not move (change $c)"
click_at 600 560
# The box (captioned Zavell) holds the player until its OK, centred near its foot, is clicked.
warned() { xwininfo -root -tree | grep -q '"Zavell"'; }
wait_until 10 warned
sleep 0.5
timeout 30 import -window root "$work/fullscreen-refused.png" || fail "no screenshot"
geometry="$(xwininfo -root -tree | grep '"Zavell"' | grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' | head -n 1)"
[ -n "$geometry" ] || fail "no warning about the missing full-screen mode"
IFS='x+' read -r bw bh bx by <<<"$geometry"
xdotool mousemove $(( bx + bw / 2 )) $(( by + bh - 25 ))
sleep 0.2
xdotool click 1
find_window
xdotool mousemove --window "$window" 20 590
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "the window is ${WIDTH}x${HEIGHT} after the refused switch"
[ "$(setting screenMode)" = 0 ] || fail "screenMode is '$(setting screenMode)' after the refused switch, not 0"
# And back: the window chosen on OK changes nothing and keeps the file.
open_settings "$work/window-again.png"
c="$(change "$work/restarted.png" "$work/window-again.png" "250x101+277+33")"
below "$c" 0.01 || fail "the window mark is not back (change $c)"
click_at 400 110
click_at 600 560
xdotool mousemove --window "$window" 20 590
shot_until "$work/end.png" "$work/title.png" below 0.03 "$button" || fail "OK did not lead back to the title screen (change $c)"
[ "$(setting screenMode)" = 0 ] || fail "screenMode is '$(setting screenMode)' after the window was chosen"
stop_player
echo "1 passed, 0 failed"
