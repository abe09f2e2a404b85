#!/usr/bin/env bash
# Layer compositing benchmarks: text layers, then image and shape layers when
# that benchmark is built. Mode numbers of bench_layers: 0 plain, 1 shadow and
# stroke, 2 arc, 3 scroll with fades, 4 tile rotated 30 degrees; animated 0
# is a still layer, 1 moves it on every frame, 2 moves and turns it. BM_FrameCopy (one copy of the frame) calibrates a shared machine.
set -euo pipefail
BUILD=${BUILD:-$(dirname "$0")/../build}
"$BUILD/bench/bench_layers" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
if [ -x "$BUILD/bench/bench_layers_image" ]; then
  "$BUILD/bench/bench_layers_image" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
fi
