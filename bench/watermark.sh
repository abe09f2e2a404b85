#!/usr/bin/env bash
# ./dev bench watermark [--runs N] [--seconds S]: a watermark render through
# the run's own code path against the ffmpeg command line doing the same with
# drawtext and overlay (see bench/watermark.cpp).
set -euo pipefail
BUILD=${BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build}
command -v ffmpeg >/dev/null || { echo "the ffmpeg command line is needed for the comparison" >&2; exit 2; }
exec "$BUILD/bench/bench_watermark" "$@"
