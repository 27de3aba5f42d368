# Sourced by scripts/test.sh (bash, as root): two dante SOCKS5 servers on 127.0.0.1 with UDP
# ASSOCIATE allowed, one without authentication and one with RFC 1929 user/password checked
# against a throw-away system account.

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
    service_wait_listening "dante ($name)" "$pid" "$port" "$dir/stderr.log" "$dir/danted.log"
}

TARNLY_SOCKS5_USER=tarnlysocks$$
TARNLY_SOCKS5_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
useradd --no-create-home --shell /usr/sbin/nologin "$TARNLY_SOCKS5_USER"
CLEANUP+=("userdel $TARNLY_SOCKS5_USER")
echo "$TARNLY_SOCKS5_USER:$TARNLY_SOCKS5_PASSWORD" | chpasswd

TARNLY_SOCKS5_PORT=$(service_free_port)
dante_start open "$TARNLY_SOCKS5_PORT" none
TARNLY_SOCKS5_AUTH_PORT=$(service_free_port)
dante_start auth "$TARNLY_SOCKS5_AUTH_PORT" username
export TARNLY_SOCKS5_PORT TARNLY_SOCKS5_AUTH_PORT TARNLY_SOCKS5_USER TARNLY_SOCKS5_PASSWORD
