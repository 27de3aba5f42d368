#!/usr/bin/env bash
# The README's run command: installs, builds, prepares the demo folder on first use and starts
# the server on it (headless where there is no display). Stop it with Ctrl+C.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
demo=${TARNLY_DEMO_DIR:-$top/demo}

"$top/scripts/setup.sh"
BUILD_DIR=$build "$top/scripts/build.sh" -DTARNLY_TESTS=OFF

if [ ! -e "$demo/Tarnly.db" ]; then
    mkdir -p "$demo/FILES"
    cp "$top/resources/server/Server.ini" "$demo/Server.ini"
    # The file store's account gets a password of its own instead of the built-in one.
    sed -i "/^\[UserInfo\]/a Password=$(od -An -N9 -tx1 /dev/urandom | tr -d ' \n')" "$demo/Server.ini"
    python3 "$top/scripts/demo.py" "$demo" "$top/Server/db/sql/sqlite/schema.sql"
else
    echo "run: using the demo folder $demo (its passwords were printed when it was made; delete it for a new one)"
fi

port=$(sed -n 's/^ServerPort=\([0-9]*\).*/\1/p' "$demo/Server.ini" | head -n 1)
echo "run: server on port $port (TCP and UDP), folder $demo, log in $demo/Logs/"
args=(--dir "$demo")
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || args+=(--headless)
exec "$build/Server/Server" "${args[@]}"
