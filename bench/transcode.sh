#!/usr/bin/env bash
# ./dev bench transcode [--runs N] [--seconds S]: the engine against the
# ffmpeg command line on a 1080p30 clip (see bench/transcode.cpp).
set -euo pipefail
BUILD=${BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build}
command -v ffmpeg >/dev/null || { echo "the ffmpeg command line is needed for the comparison" >&2; exit 2; }
exec "$BUILD/bench/bench_transcode" "$@"
