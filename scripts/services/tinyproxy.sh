# Sourced by scripts/test.sh (bash, as root): a tinyproxy on 127.0.0.1 for the client's HTTP
# CONNECT tunnel, allowed to reach loopback only.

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
    service_wait_listening tinyproxy "$pid" "$port" "$dir/stderr.log" "$dir/tinyproxy.log"
}

TARNLY_HTTP_PROXY_PORT=$(service_free_port)
tinyproxy_start "$TARNLY_HTTP_PROXY_PORT"
export TARNLY_HTTP_PROXY_PORT
