#!/usr/bin/env bash
# Build the translator and its command-line host, then convert the sample
# file through the host's model: out/red_cube_blue_cylinder.step.
set -euo pipefail
cd "$(dirname "$0")/.."
# Neither the tests nor the benchmarks are needed here (nor GoogleTest).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNTO_TESTS=OFF -DZUNTO_BENCH=OFF >/dev/null
cmake --build build -j"${ZUNTO_JOBS:-$(nproc)}" --target zunto_cli
mkdir -p out
build/bin/zunto convert samples/red_cube_blue_cylinder.step out/red_cube_blue_cylinder.step
echo "written: out/red_cube_blue_cylinder.step"
