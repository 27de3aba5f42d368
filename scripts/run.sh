#!/usr/bin/env bash
# The README's run command: installs, builds, prepares the demo folder on first use and starts
# the server on it (headless where there is no display) and, where a display exists, a client
# logged in as the demo user liwei. Ctrl+C ends both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
demo=${TARNLY_DEMO_DIR:-$top/demo}
client_home=$demo/client

"$top/scripts/setup.sh"
# The test command's flags, so that after it the compiler cache holds every object.
BUILD_DIR=$build BUILD_TARGETS="Server Client" "$top/scripts/build.sh" -DTARNLY_WERROR=ON -DTARNLY_TESTS=OFF

port() { sed -n "s/^$1=\([0-9]*\).*/\1/p" "$demo/Server.ini" | head -n 1; }
client_env() {
    export XDG_CONFIG_HOME=$client_home/config XDG_DATA_HOME=$client_home/data
}

if [ ! -e "$demo/Tarnly.db" ]; then
    mkdir -p "$demo/FILES"
    cp "$top/resources/server/Server.ini" "$demo/Server.ini"
    # The file store's account gets a password of its own instead of the built-in one.
    sed -i "/^\[UserInfo\]/a Password=$(od -An -N9 -tx1 /dev/urandom | tr -d ' \n')" "$demo/Server.ini"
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
        | "$build/Client/Client" --prepare-login 127.0.0.1 "$(port ServerPort)" liwei)
else
    echo "run: using the demo folder $demo (its passwords were printed when it was made; delete it for a new one)"
fi

echo "run: server on port $(port ServerPort) (TCP and UDP), folder $demo, log in $demo/Logs/"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    cat <<HELP
run: no display, so no client is started. With a display, one client logged in as liwei:
       XDG_CONFIG_HOME=$client_home/config XDG_DATA_HOME=$client_home/data $build/Client/Client
     To look at it without a screen: bash scripts/screenshots.sh (Xvfb, pictures in screenshots/).
HELP
    exec "$build/Server/Server" --dir "$demo" --headless
fi

"$build/Server/Server" --dir "$demo" &
server=$!
trap 'kill $server ${client:-} 2>/dev/null; wait' EXIT INT TERM
for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/"$(port ServerPort)") 2>/dev/null && break; sleep 0.1; done
if [ ! -e "$client_home/config/Vellum/Client.conf" ]; then
    echo "run: $demo was made before the demo client existed; delete it for a logged-in client"
fi
(client_env; exec "$build/Client/Client") &
client=$!
echo "run: client (pid $client) logged in as liwei, settings in $client_home; Ctrl+C ends both"
wait -n $server $client || true
