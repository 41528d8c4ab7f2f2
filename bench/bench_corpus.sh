#!/usr/bin/env bash
# Parse and rewrite throughput and peak memory on the largest corpus files
# and on a generated file of corpus DATA sections (at least BIG_MB, made
# once and kept in the build folder), next to the independent kernel's parse
# of the same files in the same run.
# Usage: bench/bench_corpus.sh [BUILD_DIR] [COUNT]   (needs ZUNTO_PEER or
# the kernel built by ../shared/peer/build; BIG_MB=0 leaves the big file out;
# RUNS=N runs each of our commands N times and PEER_RUNS=N the kernel, and
# prints the medians: single runs on a shared machine vary by 10-25 %)
#
# parse MB/s is the reader's own time (the "seconds" zunto parse prints);
# rewrite MB/s is the wall time of zunto rewrite (read and write); rw/parse
# is that wall time over the wall time of zunto parse (both whole runs of the
# command, start-up included); ratio is the kernel's parse time over ours
# (the reader's own); peak memory is the maximum resident set
# (/usr/bin/time), ours that of zunto parse; B/B is bytes per input byte.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-rel}
count=${2:-3}
big_mb=${BIG_MB:-90}
corpus=../shared/corpus
peer=${ZUNTO_PEER:-${TMPDIR:-/tmp}/zunto-peer/peer}
zunto=$build/bin/zunto
[ -x "$zunto" ] || { echo "no $zunto: build with cmake -B $build -DCMAKE_BUILD_TYPE=Release" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "no /usr/bin/time (package time)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

files=$(ls -S "$corpus"/*.st* "$corpus"/*.ST* 2>/dev/null | head -n "$count" || true)
if [ "$big_mb" != 0 ]; then
  big=$build/bench/corpus_${big_mb}mb.stp
  if [ ! -f "$big" ]; then
    mkdir -p "$(dirname "$big")"
    python3 bench/make_bigfile.py "$corpus" "$big" "$big_mb"
  fi
  files="$files
$big"
fi

now() { date +%s.%N; }
mbps() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", (s > 0) ? (b / 1048576) / s : 0 }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a - b }'; }
# Runs the command under /usr/bin/time; prints the peak resident set in bytes.
peak() {
  /usr/bin/time -f '%M' -o "$out/rss" "$@" >"$out/stdout" 2>/dev/null || return 1
  awk '{ v = $1 } END { printf "%d", v * 1024 }' "$out/rss"
}

printf '%-50s %8s %10s %10s %8s %10s %8s %9s %9s %9s %9s\n' file MB parse_MB/s rewrite_MB/s rw/parse peer_MB/s ratio ours_MiB ours_B/B peer_MiB peer_B/B
runs=${RUNS:-1}
peer_runs=${PEER_RUNS:-1}
# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "$files" | while read -r f; do
  [ -n "$f" ] || continue
  bytes=$(stat -c %s "$f")
  : >"$out/ours"
  failed=
  for _ in $(seq "$runs"); do
    t0=$(now)
    rss=$(peak "$zunto" parse "$f") || { failed=1; break; }
    t1=$(now)
    parse=$(sed -n 's/.*"seconds": \([0-9.eE+-]*\)}.*/\1/p' "$out/stdout")
    t2=$(now); "$zunto" rewrite "$f" "$out/x.stp" 2>/dev/null; t3=$(now)
    echo "$parse $(minus "$t1" "$t0") $(minus "$t3" "$t2") $rss" >>"$out/ours"
  done
  [ -z "$failed" ] || { echo "$(basename "$f"): zunto parse failed" >&2; continue; }
  parse=$(awk '{ print $1 }' "$out/ours" | median)
  parsewall=$(awk '{ print $2 }' "$out/ours" | median)
  rewrite=$(awk '{ print $3 }' "$out/ours" | median)
  rss=$(awk '{ print $4 }' "$out/ours" | median)
  peerrate=n/a; ratio=n/a; peerrss=n/a; peerbb=n/a
  if [ -x "$peer" ]; then
    : >"$out/peer"
    for _ in $(seq "$peer_runs"); do
      t4=$(now)
      prss=$(peak "$peer" parse "$f") || { : >"$out/peer"; break; }
      t5=$(now)
      echo "$(minus "$t5" "$t4") $prss" >>"$out/peer"
    done
    if [ -s "$out/peer" ]; then
      ptime=$(awk '{ print $1 }' "$out/peer" | median)
      prss=$(awk '{ print $2 }' "$out/peer" | median)
      peerrate=$(mbps "$bytes" "$ptime")
      ratio=$(awk -v a="$ptime" -v b="$parse" 'BEGIN { printf "%.1fx", a / b }')
      peerrss=$(awk -v r="$prss" 'BEGIN { printf "%.0f", r / 1048576 }')
      peerbb=$(awk -v r="$prss" -v b="$bytes" 'BEGIN { printf "%.1f", r / b }')
    fi
  fi
  name=$(basename "$f")
  [ ${#name} -le 50 ] || name=${name:0:47}...
  rwparse=$(awk '{ print ($2 > 0) ? $3 / $2 : 0 }' "$out/ours" | median)
  printf '%-50s %8.1f %10s %10s %8.2f %10s %8s %9s %9s %9s %9s\n' "$name" "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" \
    "$(mbps "$bytes" "$parse")" "$(mbps "$bytes" "$rewrite")" "$rwparse" "$peerrate" "$ratio" \
    "$(awk -v r="$rss" 'BEGIN { printf "%.0f", r / 1048576 }')" "$(awk -v r="$rss" -v b="$bytes" 'BEGIN { printf "%.1f", r / b }')" "$peerrss" "$peerbb"
done
