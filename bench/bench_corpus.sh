#!/usr/bin/env bash
# Parse and rewrite throughput on the largest corpus files, next to the
# independent kernel's parse of the same files in the same run.
# Usage: bench/bench_corpus.sh [BUILD_DIR] [COUNT]   (needs ZUNTO_PEER or
# the kernel built by ../shared/peer/build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-rel}
count=${2:-3}
corpus=../shared/corpus
peer=${ZUNTO_PEER:-${TMPDIR:-/tmp}/zunto-peer/peer}
zunto=$build/bin/zunto
[ -x "$zunto" ] || { echo "no $zunto: build with cmake -B $build -DCMAKE_BUILD_TYPE=Release" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

now() { date +%s.%N; }
mbps() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", (b / 1048576) / s }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a - b }'; }

printf '%-70s %8s %12s %12s %12s %12s %8s\n' file MB parse_MB/s wall_MB/s rewrite_MB/s peer_MB/s ratio
ls -S "$corpus"/*.st* | head -n "$count" | while read -r f; do
  bytes=$(stat -c %s "$f")
  t0=$(now); json=$("$zunto" parse "$f" 2>/dev/null); t1=$(now)
  parse=$(echo "$json" | sed -n 's/.*"seconds": \([0-9.eE+-]*\)}.*/\1/p')
  t2=$(now); "$zunto" rewrite "$f" "$out/x.stp" 2>/dev/null; t3=$(now)
  peerrate=n/a; ratio=n/a
  if [ -x "$peer" ]; then
    t4=$(now); "$peer" parse "$f" >/dev/null 2>&1; t5=$(now)
    peerrate=$(mbps "$bytes" "$(minus "$t5" "$t4")")
    ratio=$(awk -v a="$(minus "$t5" "$t4")" -v b="$parse" 'BEGIN { printf "%.1fx", a / b }')
  fi
  printf '%-70s %8.1f %12s %12s %12s %12s %8s\n' "$(basename "$f")" "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" \
    "$(mbps "$bytes" "$parse")" "$(mbps "$bytes" "$(minus "$t1" "$t0")")" \
    "$(mbps "$bytes" "$(minus "$t3" "$t2")")" "$peerrate" "$ratio"
done
