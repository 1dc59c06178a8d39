#!/usr/bin/env bash
# The 16 shape sets (ball, cone, cylinder, prism, bevel at 32x32, 64x16 and
# 16x64; cushion 32x32) through the default export, the "Lightest" export and
# the viewer's own level generator (bench/lod_compare.cpp), then the time of
# the Lightest levels per sculpt (bench_lightest) and of a batch export.
# Usage: lod_compare.sh BUILD [MAP...]
set -euo pipefail
build=${1:-build}
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
maps=("$@")
if ((${#maps[@]} == 0)); then
  for shape in ball cone cylinder prism bevel; do
    for ar in 32x32 64x16 16x64; do
      "$build/src/cli/tornex-cli" new "$work/$shape-$ar.tga" --shape "$shape" --ar "$ar" >/dev/null
      maps+=("$work/$shape-$ar.tga")
    done
  done
  "$build/src/cli/tornex-cli" new "$work/cushion-32x32.tga" --shape cushion --ar 32x32 >/dev/null
  maps+=("$work/cushion-32x32.tga")
fi
"$build/bench/lod_compare" "${maps[@]}"
"$build/bench/bench_lightest" "${maps[@]}"
# The same sculpts as one batch (each copied to 64 sculpts in all), the way
# tornex-cli exports them, one worker per core: Lightest against the default
# levels, time per sculpt.
[ -x /usr/bin/time ] || { echo "lod_compare: /usr/bin/time not found (package time)" >&2; exit 1; }
batch=()
for ((k = 0; k < 64; ++k)); do
  map=${maps[$((k % ${#maps[@]}))]}
  cp "$map" "$work/batch$k.${map##*.}"
  batch+=("$work/batch$k.${map##*.}")
done
for optimize in lightest 0; do
  for rep in 1 2 3; do
    /usr/bin/time -f "%e %U %S" -o "$work/time.txt" "$build/src/cli/tornex-cli" export --optimize "$optimize" \
      --no-sync "${batch[@]}" >/dev/null
    read -r wall user sys <"$work/time.txt"
    awk -v o="$optimize" -v w="$wall" -v u="$user" -v s="$sys" -v n="${#batch[@]}" 'BEGIN {
      printf "batch --optimize %-8s %d sculpts  %6.2f s wall  %5.1f ms per sculpt  %5.1f ms cpu per sculpt\n",
             o, n, w, 1000 * w / n, 1000 * (u + s) / n }'
  done
done
