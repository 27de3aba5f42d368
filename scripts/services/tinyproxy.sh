# Sourced by scripts/test.sh (bash, as root): a tinyproxy on 127.0.0.1 for the client's HTTP
# CONNECT tunnel, allowed to reach loopback only.

tinyproxy_free_port() {
    local port
    while :; do
        port=$(( 20000 + RANDOM % 40000 ))
        [ -z "$(ss -Hltn "sport = :$port")" ] && { echo "$port"; return; }
    done
}

tinyproxy_start() {
    local port=$1
    local dir=$TARNLY_TEST_TMP/tinyproxy
    mkdir -p "$dir"
    chmod 777 "$dir"
    cat > "$dir/tinyproxy.conf" <<CONF
User nobody
Group nogroup
Port $port
Listen 127.0.0.1
Timeout 600
LogFile "$dir/tinyproxy.log"
LogLevel Info
MaxClients 50
Allow 127.0.0.1
Allow ::1
DisableViaHeader Yes
CONF
    tinyproxy -d -c "$dir/tinyproxy.conf" >"$dir/stderr.log" 2>&1 &
    local pid=$!
    CLEANUP+=("kill $pid; wait $pid 2>/dev/null")
    local tries=0
    until [ -n "$(ss -Hltn "sport = :$port")" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "tinyproxy did not start:" >&2
            cat "$dir/stderr.log" "$dir/tinyproxy.log" >&2 2>/dev/null || true
            return 1
        fi
        sleep 0.1
    done
}

TARNLY_HTTP_PROXY_PORT=$(tinyproxy_free_port)
tinyproxy_start "$TARNLY_HTTP_PROXY_PORT"
export TARNLY_HTTP_PROXY_PORT
