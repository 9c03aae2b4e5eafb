# Shared by the end-to-end scripts that play a card-game match by clicks
# (sourced after session.sh, with log set to the player's log). The table
# says in its log what it waits for; a script reads the newest such line with
# next_request and answers it at the table's places.
#
#   hand_centre I / field_centre S   a card's centre in hand slot I, field slot S
#   press X Y                        a click, remembered so it can be made again
#   next_request                     sets request to what the table waits for
#                                    since line done_at and n to the log's
#                                    length; false (after a short sleep) while
#                                    nothing waits
#   press_field_choice               answers "button K on": the field card K
#   press_panel [HOOK]               answers a panel line: stop at koi-koi, OK
#                                    on the sheets, the ceremony's first card;
#                                    HOOK KIND runs first (e.g. for a shot)
#   archive_pictures N NAME          the entries of archive N (NAME.paz of the
#                                    run's copy) in $work/NAME/, names in
#                                    lower case
#   misplaced SHOT PICTURE X Y       the share (0..1) of the picture's opaque
#                                    pixels that the shot does not show with
#                                    the picture's top-left corner at (X, Y)

# Card centres (cards are 50 x 72 at most in the demo; the centre lies inside
# any card of that size or more).
hand_centre() { echo $(( 8 + 56 * $1 + 20 )) $(( 512 + 30 )); }
field_points=("80 216" "136 216" "272 216" "328 216" "80 300" "136 300" "272 300" "328 300"
              "24 216" "384 216" "24 300" "384 300")
field_centre() { set -- ${field_points[$1]}; echo $(( $1 + 20 )) $(( $2 + 30 )); }
lines() { wc -l <"$log"; }
last_click=""
press() { last_click="$1 $2"; click_at "$1" "$2"; }
# The log lines after line $1 that say what the table waits for.
requests_after() { tail -n +"$(( $1 + 1 ))" "$log" | grep -a -E 'SceneKoikoi : (buttons|button|panel) ' ; }

done_at=0
idle=0
next_request() {
  n="$(lines)"
  request="$(requests_after "$done_at" | tail -n 1)"
  if [ -z "$request" ]; then
    # A click the window did not take (a desktop's focus change may drop one)
    # is made again after three quiet seconds; a repeated click where nothing
    # waits only shortens a wait.
    idle=$(( idle + 1 ))
    if [ "$idle" -ge 30 ] && [ -n "$last_click" ]; then press $last_click; idle=0; fi
    sleep 0.1
    return 1
  fi
  idle=0
  # A field choice enables its candidates one by one: take the first of them.
  if [[ "$request" == *"button "*" on"* ]]; then
    request="$(requests_after "$done_at" | tac | awk '/ button [0-9]+ on/ { l = $0; next } { exit } END { print l }')"
  fi
  # The panel or the enabled cards are drawn by the next frame.
  sleep 0.15
}

press_field_choice() {
  local k x y
  k="$(sed -E 's/.* button ([0-9]+) on.*/\1/' <<<"$request")"
  read -r x y <<<"$(field_centre $(( k - 8 )))"; press "$x" "$y"
}

press_panel() {
  local px py kind
  read -r px py <<<"$(sed -E 's/.* at (-?[0-9]+),(-?[0-9]+).*/\1 \2/' <<<"$request")"
  kind="$(sed -E 's/.*panel ([a-z]+) .*/\1/' <<<"$request")"
  [ -n "${1:-}" ] && "$1" "$kind"
  case "$kind" in
    koikoi) press $(( px + 257 + 25 )) $(( py + 348 + 11 )) ;;     # stop
    confirm) press $(( px + 175 + 25 )) $(( py + 348 + 11 )) ;;    # OK
    oyakime) press $(( px + 240 + 25 )) $(( py + 120 + 36 )) ;;    # the ceremony's first card
    teyaku) press $(( px + 87 + 25 )) $(( py + 125 + 11 )) ;;      # OK
    scorebook) press $(( px + 143 + 25 )) $(( py + 457 + 11 )) ;;  # OK
  esac
}

archive_pictures() {
  [ -d "$work/$2" ] && return 0
  "$build_dir/tools/pazpack" extract --archive "$1" "$work/$2" "$work/$2" >/dev/null 2>&1 ||
    fail "the pictures of $2.paz could not be read"
}

# The picture laid over the shot's own crop at that place changes only the
# pixels where the shot does not show it (an eye or mouth frame, or all of it
# when it lies elsewhere); those are counted among its opaque pixels (its
# soft edges, laid twice, would differ anyway).
misplaced() {
  local shot="$1" picture="$2" x="$3" y="$4" size opaque differ
  size="$(identify -format '%wx%h' "$picture")"
  convert "$picture" -alpha extract -threshold 99% "$work/misplaced-mask.png"
  convert "$shot" -crop "$size+$x+$y" +repage -alpha off "$work/misplaced-mask.png" -compose multiply -composite \
    "$work/misplaced-crop.png"
  convert "$shot" -crop "$size+$x+$y" +repage -alpha off "$picture" -compose over -composite -alpha off \
    "$work/misplaced-mask.png" -compose multiply -composite "$work/misplaced-laid.png"
  opaque="$(convert "$work/misplaced-mask.png" -format '%[fx:mean*w*h]' info:)"
  differ="$(compare -fuzz 10% -metric AE "$work/misplaced-crop.png" "$work/misplaced-laid.png" null: 2>&1)"
  awk -v d="$differ" -v o="$opaque" 'BEGIN { printf "%.4f", (o > 0 ? d / o : 1) }'
}
