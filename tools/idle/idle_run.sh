#!/usr/bin/env bash
# One measurement of the player at rest, under a private X server: the
# player in folder $1 (quillmoFD and its archives) is taken to the still
# screen $2 and watched for $3 seconds (default 10). Prints one line:
#   STATE WAKEUPS_MAIN WAKEUPS_ALL CPU_PERCENT XVFB_CPU_PERCENT
# wake-ups a second of the main thread and of all the player's threads (the
# times a thread went to sleep and was woken: its voluntary context
# switches), the share of one core the whole player used, and the share the
# X server used drawing what the player sent it. Processor time is read in
# nanoseconds (schedstat), not in the 10-ms ticks of stat, which at one per
# cent over ten seconds would be ten ticks, one off for a tenth of the figure.
# States:
#   title       the title screen, nothing moving
#   clickwait   the first scenario's second message at its first pause,
#               its voice ended: the girl's face blinks, the mark turns
#   cardtable   a card match (花札物語) whose table waits for a hand card
# Needs what the end-to-end runs need (Xvfb, xdotool, ImageMagick).
set -uo pipefail
build_dir="$1"
state="$2"
seconds="${3:-10}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/e2e/lib/session.sh"
e2e_require Xvfb xdotool import convert compare
e2e_start_xvfb
start_player
settled_window
log="$work/player.log"

case "$state" in
  title) ;;
  clickwait)
    start_first_scenario
    story_click
    # The pause after the voice's wait: only the face and the mark move.
    wait_for 'tdif_InlinePause() is called.' 20
    sleep 2
    ;;
  cardtable)
    source "$here/../../tests/e2e/lib/koikoi.sh"
    click_at 350 140  # 花札物語
    settle
    click_until 'SceneKoikoi::SceneKoikoi() is called.' 30
    for _ in $(seq 600); do
      running || fail "the player ended before the table waited for a card"
      next_request || continue
      case "$request" in
        *"buttons 0-"*) break ;;
        *"button "*" on"*) press_field_choice ;;
        *panel*) press_panel ;;
      esac
      done_at="$n"
    done
    [[ "${request:-}" == *"buttons 0-"* ]] || fail "the table never waited for a hand card"
    sleep 3
    ;;
  *) fail "no state '$state' (title, clickwait, cardtable)" ;;
esac
# The pointer out of the way, off every button.
xdotool mousemove --window "$window" 790 5
sleep 1

switches() {
  # Voluntary context switches: of the main thread, and of all threads.
  local main all=0 v
  main="$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$player_pid/task/$player_pid/status")"
  for t in /proc/"$player_pid"/task/*; do
    v="$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2>/dev/null)"
    all=$(( all + ${v:-0} ))
  done
  echo "$main $all"
}
# Nanoseconds on a processor: of all the player's threads, and of the server.
nanoseconds() { cat /proc/"$player_pid"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f", n }'; }
server() { awk '{ print $1 }' "/proc/$xvfb_pid/schedstat"; }
read -r main0 all0 <<<"$(switches)"
cpu0="$(nanoseconds)"
x0="$(server)"
start="$(date +%s.%N)"
sleep "$seconds"
read -r main1 all1 <<<"$(switches)"
cpu1="$(nanoseconds)"
x1="$(server)"
end="$(date +%s.%N)"
running || fail "the player ended while watched"
awk -v s="$state" -v m="$(( main1 - main0 ))" -v a="$(( all1 - all0 ))" -v c="$(( cpu1 - cpu0 ))" \
    -v x="$(( x1 - x0 ))" -v t0="$start" -v t1="$end" \
    'BEGIN { d = t1 - t0; printf "%s %.0f %.0f %.2f %.2f\n", s, m / d, a / d, c / 1e7 / d, x / 1e7 / d }'
kill "$player_pid" 2>/dev/null
wait "$player_pid" 2>/dev/null
player_pid=""
