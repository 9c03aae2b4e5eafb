#!/usr/bin/env bash
# The demo's card-game story in a real X server: its challenge opens the card
# table, a whole 6-month match is played by clicks at the table's places (the
# first card the game offers, stop at each koi-koi decision, OK on each
# sheet), and the story comes back. Screenshots of the deal, a card in
# flight, the koi-koi panel, the score sheet, the captured-cards zoom and the
# card-game settings, where the rest of the match is set to the quickest speed. The player's debug lines say what the table waits for:
# "SceneKoikoi : buttons 0-N on" (a hand card), "button K on" (a field card),
# "panel <kind> at x,y" (a panel and its corner).
# Exit code 77 (skipped) where no X server or tools are installed.
set -uo pipefail
build_dir="$1"
source "$(dirname "$0")/lib/session.sh"
e2e_require Xvfb xdotool import convert compare
e2e_start_xvfb
# Full-speed waits: a flying card takes six 50-ms steps, long enough to be seen.
mkdir -p "$save_dir"
printf 'kkGameSpeed\t2\n' >"$save_dir/sysparams.txt"
start_debug_player

log="$work/player.log"
source "$(dirname "$0")/lib/koikoi.sh"
# Waits until $1 changes from the shot $2 in the crop $3, or $4 tenths of a second pass.
wait_changed() {
  for _ in $(seq "$4"); do
    shot "$work/probe.png"
    above "$(change "$2" "$work/probe.png" "$3")" 0.02 && return 0
    sleep 0.1
  done
  return 1
}

click_at 350 140  # 花札物語 on the title screen
settle
# The story's three messages, then its challenge opens the table.
click_until 'SceneKoikoi::SceneKoikoi() is called.' 30
# The options are made once the scene's constructor has run: a moment later on a busy machine.
wait_until 10 logged 'KoikoiOptions::KoikoiOptions() is called.' || fail "no match options"

hand_choices=0
# The first koi-koi decision and score sheet are kept as shots.
shoot_panel() {
  case "$1" in
    koikoi|confirm) want koikoi && { sleep 0.2; shot "$work/koikoi.png"; taken koikoi; } ;;
    scorebook) want scorebook && { sleep 0.2; shot "$work/scorebook.png"; taken scorebook; } ;;
  esac
  return 0
}
# The hands and the field, left of the captured piles.
table_area="580x600+0+0"
# Between the field's lower row and the player's hand.
flight_band="460x130+0+380"
shots_left="deal koikoi scorebook zoom settings"
want() { [[ " $shots_left " == *" $1 "* ]]; }
taken() { shots_left="${shots_left/$1/}"; }
for _ in $(seq 3000); do
  running || fail "the player ended during the match"
  logged 'koikoi->control() returned' && break
  next_request || continue
  case "$request" in
    *"buttons 0-"*)
      hand_choices=$(( hand_choices + 1 ))
      if want deal; then
        sleep 0.2
        shot "$work/deal.png"; taken deal
        # The first card played flies from the hand to the field: shots while
        # it flies, one of them neither the dealt table nor the played one.
        read -r x y <<<"$(hand_centre 0)"; click_at "$x" "$y"
        # A card that can take either of two field cards flies once one is chosen.
        sleep 0.15
        seen="$(lines)"
        first="$(tail -n +"$(( n + 1 ))" "$log" | head -n "$(( seen - n ))" | grep -a -m 1 -E 'SceneKoikoi : button [0-9]+ on')"
        if [ -n "$first" ]; then
          k="$(sed -E 's/.* button ([0-9]+) on.*/\1/' <<<"$first")"
          read -r x y <<<"$(field_centre $(( k - 8 )))"; click_at "$x" "$y"
        fi
        n="$seen"
        for i in 1 2 3 4 5 6; do shot "$work/flight-$i.png"; done
        sleep 1
        shot "$work/played.png"
        # Best a shot with the card in the band between the field and the hand.
        for i in 1 2 3 4 5 6; do
          a="$(change "$work/deal.png" "$work/flight-$i.png" "$flight_band")"
          b="$(change "$work/played.png" "$work/flight-$i.png" "$flight_band")"
          if above "$a" 0.02 && above "$b" 0.02; then cp "$work/flight-$i.png" "$work/flight.png"; break; fi
        done
        for i in 1 2 3 4 5 6; do
          [ -f "$work/flight.png" ] && break
          a="$(change "$work/deal.png" "$work/flight-$i.png" "$table_area")"
          b="$(change "$work/played.png" "$work/flight-$i.png" "$table_area")"
          if above "$a" 0.005 && above "$b" 0.005; then cp "$work/flight-$i.png" "$work/flight.png"; fi
        done
        [ -f "$work/flight.png" ] || fail "no shot of the card in flight"
        done_at="$n"
        continue
      elif want zoom && [ "$hand_choices" -ge 4 ]; then
        # The player's captured cards, enlarged; any press closes them again.
        click_at 700 540
        wait_for '取り札box 0' 5
        sleep 0.3
        shot "$work/zoom.png"; taken zoom
        click_at 700 540
        sleep 0.3
      elif want settings; then
        xdotool mousemove --window "$window" 400 150; sleep 0.1; xdotool click 3
        sleep 0.8
        xdotool key c
        wait_for 'SceneKoikoi::OnPopupMenuSelected( string:config ) is called.' 5
        sleep 1.5
        shot "$work/settings.png"; taken settings
        logged 'OpenKoikoiConfigMenu() : overlay not available yet.' && fail "no card-game settings over the match"
        # The rest of the match at the quickest speed, through the overlay.
        click_at 100 153  # とても速い
        sleep 0.3
        shot "$work/settings-fast.png"
        click_at 605 566  # OK
        wait_for 'SceneKoikoi::OnSystemMenuClosed() is called.' 10
        sleep 0.5
      fi
      read -r x y <<<"$(hand_centre 0)"; press "$x" "$y" ;;
    *"button "*" on"*) press_field_choice ;;
    *"panel "*) press_panel shoot_panel ;;
  esac
  done_at="$n"
done
logged 'koikoi->control() returned' || fail "the match did not end"
wait_for '~SceneKoikoi::SceneKoikoi() is called.' 10
months="$(grep -ac 'SceneKoikoi : panel scorebook' "$log")"
[ "$months" = 6 ] || fail "the story's match showed $months score sheets, not 6"
[ -z "${shots_left// /}" ] || fail "not seen during the match:$shots_left"

# Back in the story, which read "winner" and goes on to its last words and
# the title screen.
sleep 2
shot "$work/after-match.png"
c="$(change "$work/deal.png" "$work/after-match.png")"
above "$c" 0.05 || fail "the card table is still on screen (change $c)"
for _ in 1 2 3 4 5; do story_click 0.6; done
running || fail "the player ended after the match"
echo "koikoi match: 6 months played; shots: deal, flight, koi-koi panel, score sheet, zoom, settings"
