# Sourced by scripts/test.sh (bash, as root): two dante SOCKS5 servers on 127.0.0.1 with UDP
# ASSOCIATE allowed, one without authentication and one with RFC 1929 user/password checked
# against a throw-away system account.

dante_free_port() {
    local port
    while :; do
        port=$(( 20000 + RANDOM % 40000 ))
        [ -z "$(ss -Hltun "sport = :$port")" ] && { echo "$port"; return; }
    done
}

dante_start() {
    local name=$1 port=$2 method=$3
    local dir=$TARNLY_TEST_TMP/dante-$name
    mkdir -p "$dir"
    cat > "$dir/danted.conf" <<CONF
logoutput: $dir/danted.log
internal: 127.0.0.1 port = $port
external: 127.0.0.1
clientmethod: none
socksmethod: $method
user.privileged: root
user.unprivileged: nobody
client pass {
    from: 127.0.0.0/8 to: 127.0.0.0/8
}
socks pass {
    from: 127.0.0.0/8 to: 127.0.0.0/8
    command: connect udpassociate
}
socks pass {
    from: 127.0.0.0/8 to: 127.0.0.0/8
    command: udpreply
}
CONF
    danted -f "$dir/danted.conf" -p "$dir/danted.pid" -N 1 >"$dir/stderr.log" 2>&1 &
    local pid=$!
    CLEANUP+=("kill $pid; wait $pid 2>/dev/null")
    local tries=0
    until [ -n "$(ss -Hltn "sport = :$port")" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "dante ($name) did not start:" >&2
            cat "$dir/stderr.log" "$dir/danted.log" >&2 2>/dev/null || true
            return 1
        fi
        sleep 0.1
    done
}

TARNLY_SOCKS5_USER=tarnlysocks$$
TARNLY_SOCKS5_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
useradd --no-create-home --shell /usr/sbin/nologin "$TARNLY_SOCKS5_USER"
CLEANUP+=("userdel $TARNLY_SOCKS5_USER")
echo "$TARNLY_SOCKS5_USER:$TARNLY_SOCKS5_PASSWORD" | chpasswd

TARNLY_SOCKS5_PORT=$(dante_free_port)
dante_start open "$TARNLY_SOCKS5_PORT" none
TARNLY_SOCKS5_AUTH_PORT=$(dante_free_port)
dante_start auth "$TARNLY_SOCKS5_AUTH_PORT" username
export TARNLY_SOCKS5_PORT TARNLY_SOCKS5_AUTH_PORT TARNLY_SOCKS5_USER TARNLY_SOCKS5_PASSWORD
