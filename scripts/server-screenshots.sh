#!/usr/bin/env bash
# Screenshots of the server's windows in Chinese and English, drawn under a virtual display
# with a tray host: writes screenshots/server-<language>-<window>.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-test}
out=$top/screenshots
cmake --build "$build" --target server_screenshots >/dev/null
mkdir -p "$out"

display=:$((90 + RANDOM % 100))
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
Xvfb "$display" -screen 0 1024x700x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xcompmgr >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 24 --transparent false --tint 0xdddddd >/dev/null 2>&1 &
pids+=($!)
sleep 1

scratch=$(mktemp -d)
trap 'cleanup; rm -rf "$scratch"' EXIT
for language in zh:10000 en:20000; do
    name=${language%%:*}
    base=${language##*:}
    mkdir -p -m 700 "$scratch/$name"
    TMPDIR=$scratch/$name XDG_RUNTIME_DIR=$scratch/$name "$build/tests/server/ui/server_screenshots" "$base" "$out/server-$name-"
done
ls "$out"/server-*.png
