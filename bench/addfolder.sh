#!/usr/bin/env bash
# Adding a folder of 100 clips to tessaline's source list (each probed, two
# frames decoded and a thumbnail made, in process on the probe pool) against
# ffprobe run once per clip on the same folder (stream information only).
#   ./dev bench addfolder [clips] [runs]
set -euo pipefail
BUILD=${BUILD:-$(dirname "$0")/../build}
CLIPS=${1:-100}
RUNS=${2:-5}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
echo "== making $CLIPS clips (640x360, 2 s, H.264 + AAC)"
ffmpeg -v error -f lavfi -i testsrc2=size=640x360:rate=25 -f lavfi -i sine=f=440:sample_rate=44100 \
  -t 2 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$WORK/seed.mp4"
for i in $(seq -w 1 "$CLIPS"); do cp "$WORK/seed.mp4" "$WORK/clip$i.mp4"; done
rm "$WORK/seed.mp4"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

engine=()
probe=()
for run in $(seq 1 "$RUNS"); do
  e=$(QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/bench/bench_addfolder" "$WORK" 1 |
      awk '/^median:/ { print $2 }')
  start=$(date +%s%N)
  for f in "$WORK"/*.mp4; do ffprobe -v error -show_format -show_streams "$f" >/dev/null; done
  end=$(date +%s%N)
  p=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
  echo "run $run: engine $e s, ffprobe $p s"
  engine+=("$e")
  probe+=("$p")
done
me=$(printf '%s\n' "${engine[@]}" | median)
mp=$(printf '%s\n' "${probe[@]}" | median)
echo "median: engine $me s, ffprobe $mp s for $CLIPS clips"
awk -v e="$me" -v p="$mp" 'BEGIN { printf "ratio engine/ffprobe: %.3f\n", e / p }'
