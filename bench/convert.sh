#!/usr/bin/env bash
# ./dev bench convert [--runs N] [--seconds S]: quorvane's conversion run
# against the ffmpeg command line on a 1080p30 clip (see bench/convert.cpp).
set -euo pipefail
BUILD=${BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build}
command -v ffmpeg >/dev/null || { echo "the ffmpeg command line is needed for the comparison" >&2; exit 2; }
exec "$BUILD/bench/bench_convert" --program "$BUILD/bin" "$@"
