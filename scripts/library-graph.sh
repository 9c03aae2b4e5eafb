#!/usr/bin/env bash
# Prints the project's library graph (CMake's graphviz output, reduced to our
# own libraries) and fails when it has a cycle. Configures in a scratch folder.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cmake -S "$source_dir" -B "$scratch/build" -G Ninja -DQUILLMO_DEMO=OFF -DQUILLMO_BENCH=OFF \
  --graphviz="$scratch/graph/libraries.dot" >/dev/null
dot="$scratch/graph/libraries.dot"
# Node names to labels, then the edges between our libraries as "from to" pairs.
awk '
  /\[ label = / { match($0, /"node[0-9]+"/); id = substr($0, RSTART, RLENGTH);
                  match($0, /label = "[^"]+"/); label[id] = substr($0, RSTART + 9, RLENGTH - 10) }
  / -> /        { from = $1; to = $3; gsub(/;/, "", to); edge[from " " to] = 1 }
  END { for (e in edge) { split(e, p, " ");
          a = label[p[1]]; b = label[p[2]];
          if (a ~ /^(platform|runtime_|story_|koikoi_|menus|test_support)/ &&
              b ~ /^(platform|runtime_|story_|koikoi_|menus|test_support)/) print a, b } }
' "$dot" | sort >"$scratch/edges"
cat "$scratch/edges"
if tsort "$scratch/edges" >/dev/null 2>"$scratch/loops"; then
  echo "library graph: $(wc -l <"$scratch/edges") links, no cycle"
else
  cat "$scratch/loops"
  echo "library graph has a cycle"
  exit 1
fi
