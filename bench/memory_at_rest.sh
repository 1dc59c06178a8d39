#!/usr/bin/env bash
# Resident memory of the editor at rest under Xvfb, a few seconds after start,
# with and without the plug-ins of its folder.
# Usage: bench/memory_at_rest.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
exe="$build/src/app/tornex"
settings=$(mktemp -d)
Xvfb :78 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$settings"' EXIT
sleep 1
export DISPLAY=:78 XDG_CONFIG_HOME="$settings"
"$exe" >/dev/null 2>&1 &
pid=$!
sleep 4
grep -E 'VmRSS|VmHWM' /proc/$pid/status
kill $pid
wait $pid 2>/dev/null || true
