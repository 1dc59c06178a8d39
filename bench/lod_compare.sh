#!/usr/bin/env bash
# The 16 shape sets (ball, cone, cylinder, prism, bevel at 32x32, 64x16 and
# 16x64; cushion 32x32) through the default export, the "Lightest" export and
# the viewer's own level generator (bench/lod_compare.cpp), then the time of
# the Lightest levels per sculpt (bench_lightest). Usage: lod_compare.sh BUILD [MAP...]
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
