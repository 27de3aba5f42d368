# Sourced by scripts/test.sh (as root): a throw-away MariaDB server on 127.0.0.1 under
# $TARNLY_TEST_TMP, with an account and database for the tests. Exports TARNLY_MYSQL_HOST,
# TARNLY_MYSQL_PORT, TARNLY_MYSQL_USER, TARNLY_MYSQL_PASSWORD and TARNLY_MYSQL_DB.
# Table names ignore case, as the server's statements expect of every engine.

maria_root=$TARNLY_TEST_TMP/mariadb
TARNLY_MYSQL_HOST=127.0.0.1
TARNLY_MYSQL_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
TARNLY_MYSQL_USER=tarnly_test
TARNLY_MYSQL_PASSWORD=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
TARNLY_MYSQL_DB=tarnly_test
export TARNLY_MYSQL_HOST TARNLY_MYSQL_PORT TARNLY_MYSQL_USER TARNLY_MYSQL_PASSWORD TARNLY_MYSQL_DB

# The server drops root for the unprivileged nobody, which owns its files.
mkdir -p "$maria_root"
chown nobody "$maria_root"
mariadb-install-db --no-defaults --user=nobody --datadir="$maria_root/data" --lower-case-table-names=1 \
    --skip-test-db >"$maria_root/install.log" 2>&1
cat >"$maria_root/init.sql" <<SQL
CREATE USER '$TARNLY_MYSQL_USER'@'%' IDENTIFIED BY '$TARNLY_MYSQL_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$TARNLY_MYSQL_USER'@'%';
CREATE DATABASE $TARNLY_MYSQL_DB CHARACTER SET utf8mb4;
SQL
# Log flushing off: the data is thrown away after the run.
mariadbd --no-defaults --user=nobody --datadir="$maria_root/data" --lower-case-table-names=1 \
    --bind-address=127.0.0.1 --port="$TARNLY_MYSQL_PORT" --socket="$maria_root/socket" \
    --pid-file="$maria_root/pid" --log-error="$maria_root/error.log" --init-file="$maria_root/init.sql" \
    --skip-name-resolve --innodb-flush-log-at-trx-commit=0 --max-connections=300 >"$maria_root/stdout.log" 2>&1 &
maria_pid=$!
CLEANUP+=("kill $maria_pid && wait $maria_pid")
for _ in $(seq 1 300); do
    grep -q 'ready for connections' "$maria_root/error.log" 2>/dev/null && break
    kill -0 "$maria_pid" || { cat "$maria_root/error.log" >&2; exit 1; }
    sleep 0.1
done
grep -q 'ready for connections' "$maria_root/error.log"
unset maria_root maria_pid
