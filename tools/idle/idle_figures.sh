#!/usr/bin/env bash
# The player at rest, measured: for each player folder given (quillmoFD and
# its archives, e.g. build/ and the build of another commit), each still
# screen of idle_run.sh is watched, the folders taking turns in each round
# so that a busy machine weighs on all alike. Prints, per folder and screen,
# the median of the rounds and their range:
#   idle_figures.sh [-n ROUNDS] [-s SECONDS] FOLDER...
set -uo pipefail
rounds=3
seconds=10
while getopts "n:s:" o; do
  case "$o" in
    n) rounds="$OPTARG" ;;
    s) seconds="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $(( OPTIND - 1 ))
[ "$#" -ge 1 ] || { echo "usage: $0 [-n ROUNDS] [-s SECONDS] FOLDER..." >&2; exit 2; }
here="$(cd "$(dirname "$0")" && pwd)"
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
for round in $(seq "$rounds"); do
  for state in title clickwait cardtable; do
    for folder in "$@"; do
      line="$(bash "$here/idle_run.sh" "$folder" "$state" "$seconds" | tail -n 1)"
      read -r s main all cpu server <<<"$line"
      if [ "$s" != "$state" ]; then
        echo "$folder $state: no figure ($line)" >&2
        continue
      fi
      echo "$folder $state $main $all $cpu $server" >>"$results"
    done
  done
done
printf '%-28s %-10s %22s %22s %20s %20s\n' folder screen "main wake-ups/s" "all wake-ups/s" "CPU %" "X server CPU %"
for folder in "$@"; do
  for state in title clickwait cardtable; do
    awk -v f="$folder" -v s="$state" '
      $1 == f && $2 == s { n++; m[n] = $3; a[n] = $4; c[n] = $5; x[n] = $6 }
      function med(v, n,   i, j, t) {
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      }
      function show(v, n,   lo, hi, i) {
        lo = v[1]; hi = v[1]
        for (i = 2; i <= n; i++) { if (v[i] < lo) lo = v[i]; if (v[i] > hi) hi = v[i] }
        return sprintf("%g (%g-%g)", med(v, n), lo, hi)
      }
      END {
        if (n == 0) { printf "%-28s %-10s no figures\n", f, s; exit }
        printf "%-28s %-10s %22s %22s %20s %20s\n", f, s, show(m, n), show(a, n), show(c, n), show(x, n)
      }' "$results"
  done
done
