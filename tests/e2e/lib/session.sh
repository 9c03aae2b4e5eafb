# Shared by the end-to-end scripts (sourced, never run on its own): a private
# X server, a copy of the built player in a scratch program directory, and the
# helpers to find its window, take screenshots and compare them.
#
# A script sets build_dir, sources this file, names the tools it needs with
# e2e_require (exit 77, skipped, where one is missing), then calls
# e2e_start_xvfb and start_player. The scratch folder is $work (the program
# folder), the player's data folder $save_dir inside it; it is removed
# at exit, after its pictures and the player's log are copied to the folder
# QUILLMO_E2E_KEEP names, if any. Extra processes go into extra_pids.
#
# Every run has its own X server, folders, runtime folder and (no) session
# bus, so runs go side by side. They run under the sanitizers too and on a
# busy machine, where the player is many times slower: a script never sleeps
# a guessed time for the player to get somewhere. It acts, then waits for
# what the act shows, with a generous limit that costs nothing when the
# player is quick:
#
#   wait_for LINE SECONDS      a debug line in the log (QUILLMO_DEBUG=1), or fail
#   wait_until SECONDS CMD...  polls CMD until it succeeds; false when time is up
#   settle [LINE]              a scene change done: a new scene was made since
#                              the screen last settled (and after LINE), and
#                              the screen stands again
#   steady_shot FILE [CROP [LIMIT]]
#                              a screenshot once the screen (or its crop)
#                              stands still: two shots in a row agree
#                              (differ by less than LIMIT, 0.004 unless told)
#   shot_until FILE REF above|below T CROP
#                              shots into FILE until its change from REF at
#                              CROP passes T; false when time is up
#   steady_shot_showing FILE REF T [CROP]
#                              a steady shot, then shots until FILE is within
#                              T of REF at CROP; false when time is up
#   click_until LINE N         story clicks until LINE is logged
#   wait_popup                 a popup menu shows
#   find_box WHAT              a message box shows (its id in $box)
#   wait_end TENTHS            the player ends (its exit code in $status)
#
# A short sleep stays only where it paces input (between a pointer move and
# its click) or where a script watches that something does not happen.
# For example, a button that lights under the pointer:
#   steady_shot "$work/before.png"
#   xdotool mousemove --window "$window" 664 410
#   shot_until "$work/lit.png" "$work/before.png" above 0.05 100x50+614+385 ||
#     fail "the button did not light (change $c)"
# Limits are in seconds of a quick machine; E2E_PATIENCE (default 4; the
# thread-sanitizer run sets 8) multiplies them all.

e2e_require() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

# Absolute: links and copies made from the scratch folder name it, and a
# build folder given as "build" would be read from there instead.
[ -d "$build_dir" ] && build_dir="$(cd "$build_dir" && pwd)"
work="$(mktemp -d)"
xvfb_pid=""
player_pid=""
extra_pids=()
e2e_cleanup() {
  [ -n "$player_pid" ] && kill -KILL "$player_pid" 2>/dev/null
  for pid in "${extra_pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -n "${QUILLMO_E2E_KEEP:-}" ]; then
    mkdir -p "$QUILLMO_E2E_KEEP" && cp "$work"/*.png "$work"/*.log "$QUILLMO_E2E_KEEP"/ 2>/dev/null
  fi
  rm -rf "$work"
}
trap e2e_cleanup EXIT
# A run stopped from outside (a time limit) still takes its server down.
trap 'exit 143' TERM INT
# A sanitizer's report may lie far above the log's last lines: it is shown too.
fail() {
  echo "FAILED: $*"
  # A full disk drops the player's log lines, which the waits read.
  local free
  free="$(df -Pk "$work" 2>/dev/null | awk 'NR == 2 { print $4 }')"
  [ -n "$free" ] && [ "$free" -lt 65536 ] && echo "the disk of $work has only $free KiB free"
  if [ -f "$work/player.log" ]; then
    tail -n 80 "$work/player.log"
    grep -aq -e '^WARNING: ThreadSanitizer' -e '^==[0-9]*==ERROR: ' -e 'runtime error: ' "$work/player.log" &&
      { echo "--- the sanitizer's reports:"; grep -a -A60 -e '^WARNING: ThreadSanitizer' -e '^==[0-9]*==ERROR: ' -e 'runtime error: ' "$work/player.log" | head -n 400; }
  fi
  exit 1
}

# The program directory is the executable's: a copy keeps this run apart.
cp "$build_dir/quillmoFD" "$build_dir"/*.paz "$work/"
# The user's data folder of its own, never the machine user's: the player
# keeps its settings and saves in $save_dir.
export XDG_DATA_HOME="$work/data"
save_dir="$XDG_DATA_HOME/quillmoFD"

# The server picks a free display number; with many starting at once one may
# lose its number to another, so the display is tried and, failing, a new
# server started.
e2e_start_xvfb() {
  for attempt in 1 2 3; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$work/display")"
    for _ in $(seq 50); do
      kill -0 "$xvfb_pid" 2>/dev/null && xdotool getdisplaygeometry >/dev/null 2>&1 && break 2
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null
    [ "$attempt" = 3 ] && fail "the display $DISPLAY cannot be reached"
  done
  export SDL_AUDIODRIVER=dummy
  # One thread per picture tool: many runs side by side share the cores.
  export MAGICK_THREAD_LIMIT=1
  # The single-instance lock lives in the runtime folder: a private one keeps
  # this run apart from any other player on the machine.
  export XDG_RUNTIME_DIR="$work/run"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  # No session bus of the machine's: a script that needs one starts its own.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
  # Leaks inside the desktop's own libraries are not ours to judge here.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
}

# The debug lines are always on: the waits read them. With many servers
# starting at once, a display that answered the check can still refuse the
# player's first connection: it is started again, up to three times, while
# it says so; any other early end is left to the script's own checks.
# start_player runs "${player_run[@]}" "$program": a script may name another
# copy of the program, or put a command in front (e.g. one that mounts).
program="$work/quillmoFD"
player_run=()
start_player() {
  scene_mark=0
  for attempt in 1 2 3; do
    QUILLMO_DEBUG=1 "${player_run[@]}" "$program" >"$work/player.log" 2>&1 &
    player_pid=$!
    for _ in $(seq 50); do
      grep -aq 'WinMain' "$work/player.log" 2>/dev/null && return 0
      kill -0 "$player_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$player_pid" 2>/dev/null && return 0
    grep -aq 'no display to show the game on' "$work/player.log" 2>/dev/null || return 0
    wait "$player_pid" 2>/dev/null
    sleep 0.5
  done
}
running() { kill -0 "$player_pid" 2>/dev/null; }

E2E_PATIENCE="${E2E_PATIENCE:-4}"
# $1 seconds of a quick machine, as tenths of a second here.
tenths() { awk -v s="$1" -v p="$E2E_PATIENCE" 'BEGIN { printf "%d", s * p * 10 + 0.5 }'; }
# Polls the command $2... every tenth of a second for up to $1 seconds.
wait_until() {
  local limit="$1"; shift
  for _ in $(seq "$(tenths "$limit")"); do "$@" && return 0; sleep 0.1; done
  "$@"
}

# The window titled Emberwick; the renderer may replace the first native
# window while it sets up, so settled_window looks again once the title
# screen stands.
find_window() {
  window=""
  for _ in $(seq "$(tenths 30)"); do
    window="$(xdotool search --onlyvisible --name '^Emberwick$' 2>/dev/null | tail -n 1)"
    [ -n "$window" ] && return 0
    running || fail "the player ended before showing its window"
    sleep 0.1
  done
  fail "no window titled Emberwick"
}
settled_window() {
  find_window
  steady_shot "$work/settled.png"
  find_window
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "client area is ${WIDTH}x${HEIGHT}, not 800x600"
  scene_mark="$(last_scene)"
}

# Waits up to $1 tenths of a second (of a quick machine) for the player to
# end; its exit code in $status.
wait_end() {
  for _ in $(seq "$(tenths "$(awk -v t="$1" 'BEGIN { print t / 10 }')")"); do running || break; sleep 0.1; done
  running && return 1
  wait "$player_pid"
  status=$?
  player_pid=""
  return 0
}

# The player's debug lines (QUILLMO_DEBUG=1) tell where a story stands.
logged() { grep -aq "$1" "$work/player.log" 2>/dev/null; }
# Waits up to $2 seconds for a line in the log, or fails.
wait_for() {
  wait_until "$2" logged "$1" || fail "no '$1' in the log"
}
# How many lines $1 the log holds.
count_logged() { grep -ac "$1" "$work/player.log" 2>/dev/null; }

shot() { timeout 30 import -window "$window" "$1" || fail "no screenshot"; }
# A screenshot that may fail (the window not yet mapped, or replaced by the
# renderer as it sets up, which find_window then finds): false then.
try_shot() { timeout 15 import -window "$window" "$1" 2>/dev/null || { find_window; return 1; }; }
# A screenshot in $1 once the screen, or its crop $2 (WxH+X+Y), stands
# still: two shots a moment apart that agree (their change under $3, 0.004
# unless told), and not a black screen, which is what stands between the
# scenes. Up to 20 s. The last screen that stood is kept for settle.
steady_shot() {
  local previous="$work/steady-previous.png" c=1 until=$((SECONDS + $(tenths 20) / 10))
  try_shot "$previous" || rm -f "$previous"
  while [ "$SECONDS" -le "$until" ]; do
    sleep 0.2
    try_shot "$1" || { rm -f "$1"; continue; }
    [ -f "$previous" ] || { mv "$1" "$previous"; continue; }
    c="$(change "$previous" "$1" "${2:-}")"
    if below "$c" "${3:-0.004}" && above "$(brightness "$1" "${2:-}")" 0.01; then
      [ -n "${2:-}" ] || cp "$1" "$work/last-steady.png"
      return 0
    fi
    mv "$1" "$previous"
  done
  fail "the screen did not stand still (change $c)"
}
# A steady shot into $1 that shows $2 again at crop $4 (a change below $3):
# a slow player's fade can stand still between two shots, so where the
# steady one does not show it yet, shots go on until one does; false when
# time is up, the last change in $c.
steady_shot_showing() {
  steady_shot "$1" || return 1
  c="$(change "$2" "$1" "${4:-}")"
  below "$c" "$3" || shot_until "$1" "$2" below "$3" "${4:-}"
}
# Takes shots into $1 until the change of crop $5 from $2 is above (or
# below, as $3 says) $4, for up to 10 s; the last change in $c.
shot_until() {
  local until=$((SECONDS + $(tenths 10) / 10))
  while [ "$SECONDS" -le "$until" ]; do
    shot "$1"
    c="$(change "$2" "$1" "$5")"
    if [ "$3" = above ]; then above "$c" "$4" && return 0; else below "$c" "$4" && return 0; fi
    sleep 0.2
  done
  return 1
}
# The grey-level spread of a picture or of its crop (WxH+X+Y), 0..1: near 0 is
# a flat screen; and its mean brightness.
spread() { convert "$1" ${2:+-crop "$2" +repage} -colorspace Gray -format '%[fx:standard_deviation]' info:; }
brightness() { convert "$1" ${2:+-crop "$2" +repage} -colorspace Gray -format '%[fx:mean]' info:; }
# Root-mean-square difference of two pictures, or of their same crop
# (WxH+X+Y), 0..1.
change() {
  compare -metric RMSE "$1${3:+[$3]}" "$2${3:+[$3]}" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
above() { awk -v c="$1" -v t="$2" 'BEGIN { exit !(c > t) }'; }
below() { awk -v c="$1" -v t="$2" 'BEGIN { exit !(c < t) }'; }
# Every scene, as it is made, logs "Scene::Scene() is called" (with
# QUILLMO_DEBUG=1, which every run sets); the number of the log's line of
# the last one, or of the last line $1, 0 for none.
last_line() { grep -an "$1" "$work/player.log" 2>/dev/null | tail -n 1 | cut -d: -f1 | grep . || echo 0; }
last_scene() { last_line 'Scene::Scene() is called'; }
# A scene change is one fade out, the new scene, and one fade in (64 ticks
# each way): waits for a scene made since the screen last settled (and,
# where $1 names a log line, after the last such line), then for the screen
# to stand; the shot is $work/settled.png.
# A slow player may make the new scene while the old one still shows: the
# screen that stands must differ from the last one that stood before (a
# story that ends where it began comes back to the screen it settled on
# then, so that one is not the picture to differ from).
settle() {
  local mark="${scene_mark:-0}" after
  if [ -n "${1:-}" ]; then
    after="$(last_line "$1")"
    [ "$after" -gt "$mark" ] && mark="$after"
  fi
  scene_since() { [ "$(last_scene)" -gt "$mark" ]; }
  wait_until 20 scene_since || fail "no new scene came${1:+ after '$1'}"
  local before="$work/settled-before.png" until=$((SECONDS + $(tenths 20) / 10))
  if [ -f "$work/last-steady.png" ]; then mv "$work/last-steady.png" "$before"; else rm -f "$before"; fi
  while :; do
    steady_shot "$work/settled.png"
    [ -f "$before" ] || break
    above "$(change "$before" "$work/settled.png")" 0.01 && break
    [ "$SECONDS" -le "$until" ] || break
  done
  scene_mark="$(last_scene)"
}

# A right click, a menu's way back, given again until a new scene is made
# (at most three): a loaded machine can still be fading the menu in when the
# screen first stands, and a menu takes no click until it is in.
back_click() {
  local before
  before="$(last_scene)"
  made_since_back() { [ "$(last_scene)" -gt "$before" ]; }
  for _ in 1 2 3; do
    xdotool click 3
    wait_until 5 made_since_back && return 0
  done
}
# A left click at x y of the client area.
click_at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.1; xdotool click 1; }
# The player's click in the middle of the scene: completes typing, then
# advances; then gives the player $1 seconds (0.4) to take it.
story_click() { click_at 400 300; sleep "${1:-0.4}"; }
# Clicks until the line $1 appears in the log (at most $2 clicks; a slow
# player gets more time for each).
click_until() {
  local pause
  pause="$(awk -v p="$E2E_PATIENCE" 'BEGIN { print (p > 1 ? 0.4 + 0.1 * p : 0.4) }')"
  for _ in $(seq "$2"); do logged "$1" && return 0; story_click "$pause"; done
  wait_until 2 logged "$1" || fail "no '$1' after $2 clicks"
}
# From the title screen: シナリオ, the scenario board at x y (its
# description shows), Start.
start_scenario() {
  click_at 450 376  # シナリオ
  settle
  click_at "$1" "$2"
  steady_shot "$work/board.png"
  click_at 640 348  # Start
}
# The first scenario, up to its street scene standing, its first message
# typed.
start_first_scenario() {
  start_scenario 200 440
  wait_for 'scene = street' 20
  steady_shot "$work/street.png"
}

# The message box: a top-level window titled like the game but of no class.
# $1 says which box, for the failure.
find_box() {
  box=""
  for _ in $(seq "$(tenths 10)"); do
    box="$(xwininfo -root -children | awk '/"Emberwick": \(\)/ { print $1; exit }')"
    [ -n "$box" ] && return 0
    sleep 0.1
  done
  fail "no message box: $1"
}

# The player, up to its window standing (the debug lines are on in every run).
start_debug_player() {
  start_player
  settled_window
}
# Waits for a popup menu: a top-level window of the player's without a name.
wait_popup() {
  popup_shown() { xwininfo -root -children 2>/dev/null | grep -q '(has no name): ("quillmoFD"'; }
  wait_until 10 popup_shown || fail "no popup menu"
}
