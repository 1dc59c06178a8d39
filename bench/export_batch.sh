#!/usr/bin/env bash
# A batch of sculpt maps (every shape of tornex-cli new on every aspect ratio,
# both map sizes) exported in one tornex-cli export call, with and without
# --no-sync: sculpts per second and peak memory (maximum resident set size).
#
#   bench/export_batch.sh [build-folder] [count]
set -euo pipefail

build=${1:-build}
count=${2:-1000}
cli="$build/src/cli/tornex-cli"
[ -x "$cli" ] || { echo "export_batch: $cli not built (ninja -C $build tornex-cli)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "export_batch: /usr/bin/time not found (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shapes=(cylinder ball cap cone bevel prism pillar pentagon hexagon heptagon octagon)
ratios=(32x32 64x16 128x8 256x4 16x64 8x128 4x256)
# Make the distinct maps once (the pillow exists on 32x32 only), then copy
# them to the batch's names.
n=0
for size in 64 128; do
  for shape in "${shapes[@]}"; do
    for ar in "${ratios[@]}"; do
      "$cli" new "$work/proto$n.tga" --shape "$shape" --ar "$ar" --tga-size "$size"
      n=$((n + 1))
    done
  done
  "$cli" new "$work/proto$n.tga" --shape cushion --tga-size "$size"
  n=$((n + 1))
done
maps=()
for ((k = 0; k < count; ++k)); do
  cp "$work/proto$((k % n)).tga" "$work/s$k.tga"
  maps+=("$work/s$k.tga")
done
rm "$work"/proto*.tga
echo "$count sculpt maps ($n distinct: ${#shapes[@]} shapes x ${#ratios[@]} aspect ratios and the 32x32 cushion, 2 map sizes)"

run() {  # label, options...
  local label=$1
  shift
  sync
  /usr/bin/time -v -o "$work/time.txt" "$cli" export "$@" "${maps[@]}" >"$work/out.txt"
  local files
  files=$(wc -l <"$work/out.txt")
  awk -F': ' -v l="$label" -v c="$count" -v f="$files" '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); wall = 0; for (i = 1; i <= n; ++i) wall = wall * 60 + p[i] }
    /User time/ { cpu += $2 }
    /System time/ { cpu += $2 }
    /Maximum resident set size/ { rss = $2 / 1024 }
    END { printf "%-34s %5d files  %6.2f s wall %7.1f sculpts/s   %5.2f s cpu %7.1f sculpts/cpu-s   peak %.1f MB\n",
                 l, f, wall, c / wall, cpu, c / cpu, rss }' "$work/time.txt"
}

for rep in 1 2 3; do
  run "defaults (fsync each file)"
  run "defaults --no-sync" --no-sync
  run "--no-lod --no-physics --no-sync" --no-lod --no-physics --no-sync
done
