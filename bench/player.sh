#!/usr/bin/env bash
# Real-time playback of a 1080p30 clip with sound through the player, with a
# drawing hook; and, for scale, how fast the ffmpeg command line decodes the
# same clip flat out.
set -euo pipefail
BUILD=${BUILD:-$(dirname "$0")/../build}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
CLIP=$WORK/clip1080p30.mp4
ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi -i sine=f=440:sample_rate=48000 \
  -t 10 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 "$CLIP"
echo "== player (real time, hook draws a rectangle)"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$BUILD/bench/bench_player" "$CLIP"
echo "== ffmpeg command line: decode to BGRA as fast as it can (reference)"
start=$(date +%s%N)
ffmpeg -v error -i "$CLIP" -an -pix_fmt bgra -f null -
end=$(date +%s%N)
awk -v ns=$((end - start)) 'BEGIN { printf "  %.2f s for 300 frames: %.2f ms per frame\n", ns / 1e9, ns / 1e6 / 300 }'
