# Sourced by scripts/test.sh (as root): a throw-away PostgreSQL cluster on 127.0.0.1 under
# $TARNLY_TEST_TMP, with a role and database for the tests. Exports TARNLY_PG_HOST,
# TARNLY_PG_PORT, TARNLY_PG_USER, TARNLY_PG_PASSWORD, TARNLY_PG_DB, and TARNLY_PG_BIN and
# TARNLY_PG_DATA for tests that run clusters of their own.

pg_root=$TARNLY_TEST_TMP/pg
TARNLY_PG_BIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
TARNLY_PG_DATA=$pg_root/data
TARNLY_PG_HOST=127.0.0.1
TARNLY_PG_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
TARNLY_PG_USER=tarnly_test
TARNLY_PG_PASSWORD=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
TARNLY_PG_DB=tarnly_test
export TARNLY_PG_BIN TARNLY_PG_DATA TARNLY_PG_HOST TARNLY_PG_PORT TARNLY_PG_USER TARNLY_PG_PASSWORD TARNLY_PG_DB

mkdir -p "$pg_root/socket"
chown -R postgres:postgres "$pg_root"
runuser -u postgres -- "$TARNLY_PG_BIN/initdb" -D "$TARNLY_PG_DATA" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 >"$pg_root/initdb.log"
# fsync off unless TARNLY_PG_FSYNC=on (benchmarks): the data is thrown away after the run.
# Many test processes share the cluster.
runuser -u postgres -- "$TARNLY_PG_BIN/pg_ctl" -D "$TARNLY_PG_DATA" -w -l "$pg_root/server.log" \
    -o "-c listen_addresses=127.0.0.1 -c port=$TARNLY_PG_PORT -c unix_socket_directories=$pg_root/socket -c fsync=${TARNLY_PG_FSYNC:-off} -c max_connections=300" \
    start >/dev/null
CLEANUP+=("runuser -u postgres -- '$TARNLY_PG_BIN/pg_ctl' -D '$TARNLY_PG_DATA' -w -m immediate stop >/dev/null")

runuser -u postgres -- "$TARNLY_PG_BIN/psql" -qX -v ON_ERROR_STOP=1 -h "$pg_root/socket" -p "$TARNLY_PG_PORT" -d postgres \
    -v user="$TARNLY_PG_USER" -v password="$TARNLY_PG_PASSWORD" -v db="$TARNLY_PG_DB" <<'SQL'
CREATE ROLE :"user" LOGIN CREATEDB PASSWORD :'password';
CREATE DATABASE :"db" OWNER :"user";
SQL
unset pg_root
