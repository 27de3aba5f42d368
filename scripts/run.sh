#!/usr/bin/env bash
# The README's run command: installs, builds, prepares the demo folder on first use and starts
# the server on it (headless where there is no display) and, where a display exists, a client
# logged in as the demo user liwei. Ctrl+C ends both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
demo=${TARNLY_DEMO_DIR:-$top/demo}
client_home=$demo/client
log=$build/run-build.log

"$top/scripts/setup.sh"
mkdir -p "$build"
echo "run: building into $build (compiler output in $log)"
# The test command's flags, so that after it the compiler cache holds every object.
if ! BUILD_DIR=$build BUILD_TARGETS="Server Client" "$top/scripts/build.sh" -DTARNLY_WERROR=ON -DTARNLY_TESTS=OFF \
    >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "run: the build failed; the whole output is in $log" >&2
    exit 1
fi

port() { sed -n "s/^$1=\([0-9]*\).*/\1/p" "$demo/Server.ini" | head -n 1; }
client_env() {
    export XDG_CONFIG_HOME=$client_home/config XDG_DATA_HOME=$client_home/data
}

if [ ! -e "$demo/Tarnly.db" ]; then
    # The shipped Server.ini, with a file-store password of the demo's own.
    "$top/packaging/prepare-folder" "$demo" "$top/resources/server/Server.ini"
    users=$(python3 "$top/scripts/demo.py" "$demo" "$top/Server/db/sql/sqlite/schema.sql")
    printf '%s\n' "$users"
    # The demo client remembers liwei's password in its own settings folder (enciphered there).
    rm -rf "$client_home"
    mkdir -p "$client_home/config/Vellum" "$client_home/data"
    printf '[Language]\nLType=10000\n' > "$client_home/config/Vellum/set.ini"
    # The demo board opens at its design size, as in the README's picture.
    printf '[FormStore]\nTop=40\nLeft=20\nWidth=750\nHeight=575\n' > "$client_home/config/Vellum/Client.conf"
    chmod 600 "$client_home/config/Vellum/Client.conf"
    (client_env; awk '$1 == "liwei" {print $2}' <<<"$users" \
        | "$build/Client/Client" --prepare-login 127.0.0.1 "$(port ServerPort)" liwei >/dev/null)
else
    echo "run: demo folder $demo (its passwords were printed when it was made; delete it for a new one)"
fi

# The server's own lines go to its daily log; the terminal keeps only what a person needs.
headless=()
[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && headless=(--headless)
"$build/Server/Server" --dir "$demo" "${headless[@]}" 2>/dev/null &
server=$!
trap 'kill $server ${client:-} 2>/dev/null; wait' EXIT INT TERM
for _ in $(seq 100); do
    (exec 3<>/dev/tcp/127.0.0.1/"$(port ServerPort)") 2>/dev/null && break
    if ! kill -0 $server 2>/dev/null; then
        tail -n 5 "$demo/Logs/$(date +%F).log" >&2 2>/dev/null || true
        echo "run: the server did not start; its log is in $demo/Logs/" >&2
        exit 1
    fi
    sleep 0.1
done
echo "run: server listens on port $(port ServerPort) (TCP and UDP), file store on $(port FtpPort); logs in $demo/Logs/"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display, so no client; with one: XDG_CONFIG_HOME=$client_home/config XDG_DATA_HOME=$client_home/data $build/Client/Client"
    echo "run: Ctrl+C stops the server"
    wait $server || true
    exit 0
fi
if [ ! -e "$client_home/config/Vellum/Client.conf" ]; then
    echo "run: $demo was made before the demo client existed; delete it for a logged-in client"
fi
(client_env; exec "$build/Client/Client" 2>>"$demo/Logs/client.log") &
client=$!
echo "run: client logged in as liwei (settings in $client_home); Ctrl+C stops both"
wait -n $server $client || true
