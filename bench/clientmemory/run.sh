#!/usr/bin/env bash
# Resident memory of the desktop client, idle and logged in, with an organisation of USERS
# users in DEPARTMENTS departments (defaults 2000 and 100), on a server on loopback, under a
# virtual display with a tray host. Prints the load average, the client's resident memory after
# the lists arrived (sampled each second until it stays put for 5 s), and the same for the
# organisation of 5 users as the yardstick.
# Usage (as root, after scripts/setup.sh): bash bench/clientmemory/run.sh [build-dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-bench}
users=${USERS:-2000}
departments=${DEPARTMENTS:-100}

cmake -S "$top" -B "$build" -G Ninja -DTARNLY_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target loginbench Server Client >/dev/null

work=$(mktemp -d /tmp/client-memory.XXXXXX)
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }
resident_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 28 2>/dev/null &
pids+=($!)

# measure USERS DEPARTMENTS: the settled resident memory of a logged-in client, in KiB.
measure() {
    local folder=$work/server-$1 home=$work/client-$1 port
    port=$(free_port)
    mkdir -p "$folder" "$home/config/Vellum" "$home/data" "$home/runtime"
    chmod 700 "$home/runtime"
    "$build/bench/login/loginbench" prepare "$folder" "$2" "$1" "$port" 0
    TMPDIR=$work "$build/Server/Server" --dir "$folder" --headless 2>>"$work/server.log" &
    local server=$!
    pids+=("$server")
    wait_port "$port"
    printf '[Language]\nLType=20000\n' >"$home/config/Vellum/set.ini"
    export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime
    printf 'bench-Pass1\n' | "$build/Client/Client" --prepare-login 127.0.0.1 "$port" u0001
    "$build/Client/Client" >"$home/client.log" 2>&1 &
    local client=$! last=0 same=0 now
    pids+=("$client")
    sleep 3
    for _ in $(seq 120); do
        now=$(resident_kib "$client")
        if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
        last=$now
        [ "$same" -ge 5 ] && break
        sleep 1
    done
    # Still connected after the lists: the login went through (a refused one closes the connection).
    if ! ss -tnpH state established "( dport = :$port )" | grep -q "pid=$client,"; then
        echo "client with $1 users is not connected; see $home/client.log" >&2
        exit 1
    fi
    kill "$client" "$server"
    wait "$client" "$server" 2>/dev/null || true
    echo "$last"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
big=$(measure "$users" "$departments")
small=$(measure 5 2)
echo "client resident memory, idle and logged in: $((big / 1024)) MiB with $users users in $departments departments"
echo "client resident memory, idle and logged in: $((small / 1024)) MiB with 5 users in 2 departments"
awk -v d=$((big - small)) -v u="$users" 'BEGIN { printf "difference: %d KiB, %.2f KiB per user\n", d, d / u }'
