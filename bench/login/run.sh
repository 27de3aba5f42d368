#!/usr/bin/env bash
# The login storm on our server and the same load on mosquitto, on loopback, in one run:
#   - 1000 clients log in at once to an organisation of 100 departments and 2000 users (pacing 0),
#     time until every client holds its full lists; the server's resident memory per client;
#   - 1000 MQTT subscribers each receiving 2100 retained 528-byte messages from mosquitto;
#   - one login with the default pacing of 30 ms, against its floor.
# The storm and the mosquitto load run RUNS times (default 3), each pair in turn; the medians
# and their ratio come last.
# Usage (as root, after scripts/setup.sh): bash bench/login/run.sh [build-dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-bench}
clients=${CLIENTS:-1000}
departments=${DEPARTMENTS:-100}
users=${USERS:-2000}
runs=${RUNS:-3}

# A build folder that exists keeps its configuration (it needs TARNLY_BENCH=ON).
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNLY_BENCH=ON -DTARNLY_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j2 --target loginbench Server >/dev/null
bench=$build/bench/login/loginbench
server=$build/Server/Server

work=$(mktemp -d /tmp/login-bench.XXXXXX)
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT
ulimit -n "$(ulimit -Hn)"

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }

start_server() {
    TMPDIR=$work "$server" --dir "$work/server" --headless 2>>"$work/server.log" &
    server_pid=$!
    pids+=("$server_pid")
    wait_port "$port"
}
stop_server() { kill "$server_pid"; wait "$server_pid" || true; }

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
port=$(free_port)
mkdir -p "$work/server"
"$bench" prepare "$work/server" "$departments" "$users" "$port" 0

mqtt_port=$(free_port)
cat >"$work/mosquitto.conf" <<CONF
listener $mqtt_port 127.0.0.1
allow_anonymous true
persistence false
max_queued_messages 0
max_queued_bytes 0
max_inflight_messages 0
set_tcp_nodelay true
log_dest none
CONF

first_number() { sed -n "s/$1/\\1/p" | head -n 1; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
: >"$work/storm"
: >"$work/phase"
: >"$work/ours"
: >"$work/theirs"
for run in $(seq "$runs"); do
    echo "run $run of $runs:"
    start_server
    ours=$("$bench" storm "$port" "$clients" "$server_pid")
    echo "$ours"
    stop_server
    first_number '^login storm: .* after \([0-9.]*\) s$' <<<"$ours" >>"$work/storm"
    first_number '^list delivery: \([0-9.]*\) s$' <<<"$ours" >>"$work/ours"
    # The password phase against its floor, both of this run.
    phase=$(first_number '^password phase: .* after \([0-9.]*\) s$' <<<"$ours")
    floor=$(first_number '^password check: .* need about \([0-9.]*\) s of it$' <<<"$ours")
    awk -v p="$phase" -v f="$floor" 'BEGIN { if (f > 0) print p / f }' >>"$work/phase"

    mosquitto -c "$work/mosquitto.conf" &
    mqtt_pid=$!
    pids+=("$mqtt_pid")
    wait_port "$mqtt_port"
    theirs=$("$bench" mqtt "$mqtt_port" "$clients" $((departments + users)) 528)
    echo "$theirs"
    kill "$mqtt_pid"; wait "$mqtt_pid" || true
    first_number '.*after \([0-9.]*\) s$' <<<"$theirs" >>"$work/theirs"
done

sed -i 's/^ListPauseMs=.*/ListPauseMs=30/; s/^NamePauseMs=.*/NamePauseMs=10/' "$work/server/Server.ini"
start_server
"$bench" single "$port" "$departments" "$users" 30
stop_server

storm_s=$(median <"$work/storm")
ours_s=$(median <"$work/ours")
phase_ratio=$(median <"$work/phase")
theirs_s=$(median <"$work/theirs")
awk -v s="$storm_s" -v o="$ours_s" -v t="$theirs_s" -v n="$runs" -v r="$phase_ratio" 'BEGIN {
    printf "medians of %d runs: login storm %.2f s, list delivery %.2f s, mosquitto %.2f s\n", n, s, o, t
    printf "password phase / its floor: %.2f (target 1.25 or less)\n", r
    if (t > 0) printf "login storm / mosquitto: %.2f; list delivery / mosquitto: %.2f (target 0.25 or less, stretch 0.1)\n", s / t, o / t
}'
