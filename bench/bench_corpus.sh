#!/usr/bin/env bash
# Parse throughput and peak memory of the whole `zunto parse` process next to
# the whole process of the independent kernel's parse of the same file, on
# the largest corpus files and on a generated file of corpus DATA sections
# (at least BIG_MB megabytes, made once and kept in the build folder).
# Usage: bench/bench_corpus.sh [BUILD_DIR] [COUNT]   (needs ZUNTO_PEER or
# the kernel built at /tmp/zunto-peer/peer; BIG_MB=0 leaves the big file out;
# RUNS=N repeats each pair of runs N times, default 3; REWRITE=0 leaves the
# rewrite out; CONVERT=0 leaves the convert table out; BIG_FILE=PATH reads
# that file as the big file instead of making one; BIG_CONVERT=1 times the
# convert of the big file too, left out by default as the kernel's convert
# of 100 MB takes minutes a run)
#
# Every run is a whole process timed from outside (start-up, parse, output
# and exit), ours and the kernel's taken in turn so that both see the same
# load; every figure is the median over the pairs. MB is 10^6 bytes.
#   parse MB/s   the file's size over the wall time of zunto parse
#   peer MB/s    the same of the kernel's parse
#   ratio        the kernel's wall time over ours
#   ours/peer MB peak resident sets (/usr/bin/time), and mem their quotient
#   in-process   the reader's own time ("seconds" of zunto parse), as MB/s,
#                and the kernel's wall time over it: not like for like
#   rewrite MB/s the file's size over the wall time of zunto rewrite
#   rw/parse     the wall time of zunto rewrite over that of zunto parse
#                (the medians; the project's bound is 1.5)
#   save/parse   the wall time of a durable copy of the rewrite's output (dd
#                with conv=fsync, a process as the rewrite is) over that of
#                zunto parse: what saving those bytes safely costs on this
#                machine whatever writes them
# The convert table times `zunto convert IN OUT` (read, hand-over to the
# host's bodies and write back) next to `peer convert IN OUT` the same way:
#   conv_s       the wall time of zunto convert, peer_s the kernel's
#   conv_MB/s    the file's size over the wall time of zunto convert
#   ratio        the kernel's wall time over ours (the project's aim is 10)
#   ours/peer MB peak resident sets, and mem their quotient (aim: 0.5)
#   parse hostMod entitie save   the seconds of the steps zunto convert
#                reports: the parse; the full load and the host's model;
#                the model made STEP entities; the save
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
count=${2:-3}
big_mb=${BIG_MB:-100}
runs=${RUNS:-3}
rewrite=${REWRITE:-1}
convert=${CONVERT:-1}
big_convert=${BIG_CONVERT:-0}
corpus=../shared/corpus
peer=${ZUNTO_PEER:-${TMPDIR:-/tmp}/zunto-peer/peer}
zunto=$build/bin/zunto
[ -x "$zunto" ] || { echo "no $zunto: build it with scripts/build_release.sh $build" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "no /usr/bin/time (package time)" >&2; exit 2; }
[ -x "$peer" ] || { echo "no independent kernel at $peer (set ZUNTO_PEER)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

files=$(ls -S "$corpus"/*.st* "$corpus"/*.ST* 2>/dev/null | head -n "$count" || true)
big=
if [ -n "${BIG_FILE:-}" ]; then
  big=$BIG_FILE
  [ -r "$big" ] || { echo "cannot read $big" >&2; exit 2; }
  files="$files
$big"
elif [ "$big_mb" != 0 ]; then
  big=$build/bench/corpus_${big_mb}mb.stp
  if [ ! -f "$big" ]; then
    mkdir -p "$(dirname "$big")"
    python3 bench/make_bigfile.py "$corpus" "$big" "$big_mb"
  fi
  files="$files
$big"
fi

now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a - b }'; }
rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", (s > 0) ? (b / 1e6) / s : 0 }'; }
quot() { awk -v a="$1" -v b="$2" "BEGIN { printf \"$3\", (b > 0) ? a / b : 0 }"; }
# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { awk -v c="$1" '{ print $c }' "$out/runs" | median; }
# Runs the command under /usr/bin/time; prints "wall peak_bytes".
timed() {
  local t0 t1
  t0=$(now)
  /usr/bin/time -f '%M' -o "$out/rss" "$@" >"$out/stdout" 2>/dev/null || return 1
  t1=$(now)
  echo "$(minus "$t1" "$t0") $(awk '{ v = $1 } END { printf "%d", v * 1024 }' "$out/rss")"
}

printf '%-44s %7s %10s %9s %7s %8s %8s %5s %13s %7s %12s %8s %9s\n' file MB parse_MB/s peer_MB/s ratio ours_MB peer_MB mem in-proc_MB/s ratio rewrite_MB/s rw/parse save/parse
echo "$files" | while read -r f; do
  [ -n "$f" ] || continue
  bytes=$(stat -c %s "$f")
  : >"$out/runs"
  failed=
  for _ in $(seq "$runs"); do
    ours=$(timed "$zunto" parse "$f") || { failed=zunto; break; }
    inproc=$(sed -n 's/.*"seconds": \([0-9.eE+-]*\)}.*/\1/p' "$out/stdout")
    theirs=$(timed "$peer" parse "$f") || { failed=peer; break; }
    rw=0
    save=0
    if [ "$rewrite" != 0 ]; then
      t2=$(now); "$zunto" rewrite "$f" "$out/x.stp" >/dev/null 2>&1 || { failed="zunto rewrite"; break; }; t3=$(now)
      rw=$(minus "$t3" "$t2")
      t4=$(now); dd if="$out/x.stp" of="$out/copy.stp" bs=1M conv=fsync status=none || { failed="dd"; break; }; t5=$(now)
      save=$(minus "$t5" "$t4")
      rm -f "$out/copy.stp"
    fi
    echo "$ours $theirs $inproc $rw $save" >>"$out/runs"
  done
  name=$(basename "$f")
  [ -z "$failed" ] || { echo "$name: $failed failed" >&2; continue; }
  wall=$(col 1); rss=$(col 2); pwall=$(col 3); prss=$(col 4); inproc=$(col 5); rw=$(col 6); save=$(col 7)
  [ ${#name} -le 44 ] || name=${name:0:41}...
  printf '%-44s %7.1f %10s %9s %7s %8.0f %8.0f %5s %13s %7s %12s %8s %9s\n' "$name" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" \
    "$(rate "$bytes" "$wall")" "$(rate "$bytes" "$pwall")" "$(quot "$pwall" "$wall" '%.1fx')" \
    "$(awk -v r="$rss" 'BEGIN { print r / 1e6 }')" "$(awk -v r="$prss" 'BEGIN { print r / 1e6 }')" "$(quot "$rss" "$prss" '%.2f')" \
    "$(rate "$bytes" "$inproc")" "$(quot "$pwall" "$inproc" '%.1fx')" \
    "$([ "$rewrite" != 0 ] && rate "$bytes" "$rw" || echo n/a)" \
    "$([ "$rewrite" != 0 ] && quot "$rw" "$wall" '%.2fx' || echo n/a)" \
    "$([ "$rewrite" != 0 ] && quot "$save" "$wall" '%.2fx' || echo n/a)"
done

[ "$convert" != 0 ] || exit 0
echo
printf '%-44s %7s %8s %8s %10s %7s %8s %8s %5s %7s %7s %7s %7s\n' file MB conv_s peer_s conv_MB/s ratio ours_MB peer_MB mem parse hostMod entitie save
echo "$files" | while read -r f; do
  [ -n "$f" ] || continue
  name=$(basename "$f")
  [ ${#name} -le 44 ] || name=${name:0:41}...
  if [ "$f" = "$big" ] && [ "$big_convert" = 0 ]; then
    printf '%-44s %s\n' "$name" "left out (BIG_CONVERT=1 times it)"
    continue
  fi
  bytes=$(stat -c %s "$f")
  : >"$out/runs"
  failed=
  for _ in $(seq "$runs"); do
    ours=$(timed "$zunto" convert "$f" "$out/ours.stp") || { failed=zunto; break; }
    steps=$(sed -n 's/.*"seconds": {"parse": \([^,]*\), "hostModel": \([^,]*\), "entities": \([^,]*\), "save": \([^}]*\)}.*/\1 \2 \3 \4/p' "$out/stdout")
    theirs=$(timed "$peer" convert "$f" "$out/peer.stp") || { failed=peer; break; }
    rm -f "$out/ours.stp" "$out/peer.stp"
    echo "$ours $theirs $steps" >>"$out/runs"
  done
  [ -z "$failed" ] || { echo "$name: $failed convert failed" >&2; continue; }
  wall=$(col 1); rss=$(col 2); pwall=$(col 3); prss=$(col 4)
  printf '%-44s %7.1f %8.3f %8.3f %10s %7s %8.0f %8.0f %5s %7.3f %7.3f %7.3f %7.3f\n' "$name" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" \
    "$wall" "$pwall" "$(rate "$bytes" "$wall")" "$(quot "$pwall" "$wall" '%.1fx')" \
    "$(awk -v r="$rss" 'BEGIN { print r / 1e6 }')" "$(awk -v r="$prss" 'BEGIN { print r / 1e6 }')" "$(quot "$rss" "$prss" '%.2f')" \
    "$(col 5)" "$(col 6)" "$(col 7)" "$(col 8)"
done
