#!/usr/bin/env bash
# Build the translator, the host layer and the command-line host optimised
# for speed from a profile of their own runs (g++): an instrumented build
# reads, rewrites and converts the training files, then the same folder is
# built again from the profiles it wrote.
# Usage: scripts/build_release.sh [BUILD_DIR]   (default build-release)
# The training files are samples/*.step, the kernel-written files and the
# corpus (../shared), the last two when present; ZUNTO_TRAIN=DIR reads the
# exchange files of DIR instead of the corpus. ZUNTO_JOBS sets the build's
# parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
jobs=${ZUNTO_JOBS:-$(nproc)}
case $build in
  /*) profiles=$build/pgo ;;
  *) profiles=$PWD/$build/pgo ;;
esac

configure() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZUNTO_TESTS=OFF -DZUNTO_BENCH=OFF \
    -DZUNTO_PGO="$1" -DZUNTO_PGO_DIR="$profiles" >/dev/null
}

configure GENERATE
cmake --build "$build" -j"$jobs" --target zunto_cli
rm -rf "$profiles"

files=(samples/*.step)
for dir in ../shared/kernel-written "${ZUNTO_TRAIN:-../shared/corpus}"; do
  [ -d "$dir" ] || continue
  while IFS= read -r f; do files+=("$f"); done < <(find "$dir" -maxdepth 1 -type f \
    \( -iname '*.step' -o -iname '*.stp' \) | LC_ALL=C sort)
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo "training on ${#files[@]} files"
for f in "${files[@]}"; do
  # A file the reader refuses trains the paths of refusal all the same.
  "$build/bin/zunto" --quiet parse "$f" >/dev/null 2>&1 || true
  "$build/bin/zunto" --quiet rewrite "$f" "$scratch/out.step" >/dev/null 2>&1 || true
  "$build/bin/zunto" --quiet convert "$f" "$scratch/out.step" >/dev/null 2>&1 || true
done
# (No folder at all when no run wrote one.)
written=$( (find "$profiles" -name '*.gcda' 2>/dev/null || true) | wc -l)
[ "$written" -gt 0 ] || { echo "the training wrote no profiles into $profiles" >&2; exit 1; }

configure USE
cmake --build "$build" -j"$jobs" --target zunto_cli
"$build/bin/zunto" parse samples/red_cube_blue_cylinder.step >/dev/null
echo "built: $build/bin/zunto (from $written profiles)"
