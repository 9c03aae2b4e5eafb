#!/usr/bin/env bash
# The album and the wallpaper gallery in a real X server, as a person would
# meet them: the third scenario's story shows some of the album's pictures;
# the album then shows those entries unlocked; one opens in the viewer, which
# scrolls the wide picture; in the wallpaper gallery, Setting reads the
# picture from a disc named in a stand-in mount table and hands it to a
# stand-in desktop portal on a private session bus; with no portal on the
# bus, the message names the saved file.
# Exit code 77 (skipped) where no X server, bus daemon or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool xwininfo import convert compare dbus-daemon
[ -x "$build_dir/tests/e2e/stand_in_portal" ] || { echo "skipped: no stand-in portal built"; exit 77; }
[ -d "$build_dir/disc/EMBERWIC" ] || { echo "skipped: no wallpaper disc built"; exit 77; }
e2e_start_xvfb

# The disc: the build's folder, mounted in the stand-in table, labelled by a stand-in label link.
ln -s "$build_dir/disc/EMBERWIC" "$work/disc"
mkdir -p "$work/labels"
ln -s "$work/sr7" "$work/labels/EMBERWIC"
echo "36 25 11:7 / $work/disc ro,relatime - iso9660 $work/sr7 ro" >"$work/mountinfo"
export QUILLMO_MOUNT_TABLE="$work/mountinfo" QUILLMO_DISK_LABELS="$work/labels"
export XDG_PICTURES_DIR="$work/pictures"

# A private session bus with the stand-in portal on it.
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile &
extra_pids+=($!)
wait_until 5 test -S "$work/bus" || fail "the bus daemon did not start"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
"$build_dir/tests/e2e/stand_in_portal" "$work/portal.log" 0 &
portal_pid=$!
extra_pids+=($portal_pid)

close_box() {
  xdotool windowfocus "$box" 2>/dev/null
  xdotool key --window "$box" Return
  box_gone() { ! xwininfo -root -children | grep -q "\"Emberwick\": ()"; }
  wait_until 5 box_gone || fail "the message box did not close"
}
# After a box the window takes its focus back first, so the next click is no activation click.
refocus() { xdotool windowfocus --sync "$window" 2>/dev/null; sleep 0.3; }
press() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.3; xdotool click 1; }

start_player
settled_window

# The third scenario, from the scenario menu, read to its end.
press 450 376
settle
press 208 276
steady_shot "$work/board.png"
press 640 348
settle
for _ in $(seq $((60 * E2E_PATIENCE))); do logged 'clear_A03' && break; xdotool click 1; sleep 0.3; done
logged 'clear_A03' || fail "the third scenario did not run to its end"
settle 'clear_A03'
back_click
settle

# The album: the entries the story showed are unlocked, the others black.
press 644 256
settle
xdotool mousemove --window "$window" 700 300
steady_shot "$work/album.png"
seen="$(brightness "$work/album.png" "108x81+186+68")"
locked="$(brightness "$work/album.png" "108x81+332+68")"
above "$seen" "$(awk -v l="$locked" 'BEGIN { print l + 0.1 }')" ||
  fail "the entry the story showed is not unlocked (brightness $seen against $locked)"

# The wide picture in the viewer, scrolled with the arrow key.
press 240 108
settle
cp "$work/settled.png" "$work/viewer.png"
xdotool key --window "$window" Right Right
shot_until "$work/scrolled.png" "$work/viewer.png" above 0.03 "" || fail "the wide picture did not scroll (change $c)"
# The scroll ends before the click that leaves; the screen leaves from there.
steady_shot "$work/scrolled-end.png"
cp "$work/scrolled-end.png" "$work/settled.png"
# Back to the album through black, then to the title menu.
back_click
settle
cp "$work/settled.png" "$work/album-again.png"
c="$(change "$work/album.png" "$work/album-again.png" "480x460+0+0")"
below "$c" 0.05 || fail "the viewer did not return to the album's page (change $c)"
back_click
settle

# The wallpaper gallery, a preview, and Setting through the stand-in portal.
press 275 416
settle
press 115 96
settle
cp "$work/settled.png" "$work/preview.png"
press 663 295
find_box "after Setting with the portal"
timeout 30 import -window root "$work/set.png"
grep -q 'SetWallpaperFile .*magic=BM set-on=background' "$work/portal.log" || fail "the portal got no bitmap"
close_box
logged 'outcome 0' || fail "the player did not take the portal's answer"
ls "$work/pictures/"*.bmp >/dev/null 2>&1 || fail "no bitmap in the pictures folder"

# No portal on the bus: the file is saved and the message names it.
kill "$portal_pid"
wait "$portal_pid" 2>/dev/null
refocus
press 663 295
find_box "after Setting without the portal"
timeout 30 import -window root "$work/saved.png"
close_box
logged 'outcome 2' || fail "without a portal the saved file was not reported"

kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
echo "1 passed, 0 failed"
