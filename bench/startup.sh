#!/usr/bin/env bash
# Time from process start to the preview's first painted frame, under one
# Xvfb server started beforehand (its own start-up is not counted).
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-10}
exe="$build/src/app/tornex"
settings=$(mktemp -d)
Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -rf "$settings"' EXIT
sleep 1
export DISPLAY=:77 XDG_CONFIG_HOME="$settings" TORNEX_REPORT_FIRST_FRAME=exit
for _ in $(seq "$runs"); do "$exe" 2>&1 | grep -o 'first frame after [0-9.]* ms'; done
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 2 --runs "$runs" "$exe"
fi
