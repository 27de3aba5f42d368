#!/usr/bin/env bash
# packages_test.sh BUILD LOGINCHECK: makes the Debian packages from the build folder BUILD (cpack,
# no second build), checks them as files (lintian, contents, desktop and AppStream validators),
# then starts the packaged server on a copy of its folder and logs a client in. As root it
# installs them on this machine first, and checks the upgrade, the removal and the purge.
set -euo pipefail
build=$1
logincheck=$2
work=$(mktemp -d "${TARNLY_TEST_TMP:-/tmp}/packages.XXXXXX")
chmod 755 "$work"
server_pid=
installed=0
fail() { echo "packages: $*" >&2; exit 1; }
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    if [ "$installed" = 1 ]; then
        dpkg --purge tarnly-server tarnly-client >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
apt() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "$@" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; fail "apt-get $1 failed"; }; }

make_packages() { # DIST [cpack options]
    local dist=$1
    shift
    (cd "$build" && cpack --config CPackConfig.cmake -B "$dist" "$@" >"$work/cpack.log" 2>&1) \
        || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
}
make_packages "$work/dist"
server_deb=$(ls "$work"/dist/tarnly-server_*.deb)
client_deb=$(ls "$work"/dist/tarnly-client_*.deb)
for deb in "$server_deb" "$client_deb"; do
    echo "packages: $(basename "$deb") $(stat -c %s "$deb") bytes"
done

if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$server_deb" "$client_deb" >"$work/lintian.txt" 2>&1 || true
    grep -v 'running with root privileges' "$work/lintian.txt" | sed 's/^/lintian: /' || true
    if grep -q '^E:' "$work/lintian.txt"; then fail "lintian reports errors"; fi
fi

has() { # DEB PATH...
    local deb=$1
    shift
    local listing
    listing=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
    for path in "$@"; do
        grep -qx -- "$path" <<<"$listing" || fail "$(basename "$deb") lacks $path"
    done
}
sizes="16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256"
for program in server client; do
    icons=("/usr/share/icons/hicolor/scalable/apps/tarnly-$program.svg")
    for size in $sizes; do icons+=("/usr/share/icons/hicolor/$size/apps/tarnly-$program.png"); done
    deb=$server_deb
    [ $program = client ] && deb=$client_deb
    has "$deb" "${icons[@]}" /usr/share/man/man1/tarnly-$program.1.gz /usr/share/applications/tarnly-$program.desktop \
        /usr/share/doc/tarnly-$program/copyright /usr/share/doc/tarnly-$program/changelog.Debian.gz
done
has "$server_deb" /usr/lib/tarnly/Server /usr/lib/tarnly/prepare-folder /usr/bin/tarnly-server \
    /usr/share/tarnly/Server.ini /usr/lib/systemd/system/tarnly-server.service
has "$client_deb" /usr/lib/tarnly/Client /usr/bin/tarnly-client /usr/share/metainfo/org.tarnly.Client.metainfo.xml

root=$work/root
mkdir -p "$root"
dpkg-deb -x "$server_deb" "$root"
dpkg-deb -x "$client_deb" "$root"
[ "$(readlink "$root/usr/bin/tarnly-client")" = ../lib/tarnly/Client ] || fail "tarnly-client does not lead to the program"
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "a desktop entry is not valid"
appstreamcli validate --no-net "$root"/usr/share/metainfo/org.tarnly.Client.metainfo.xml >"$work/appstream.txt" \
    || { cat "$work/appstream.txt" >&2; fail "the AppStream metainfo is not valid"; }

# The server: installed on this machine where the tests may, else run from the unpacked files.
if [ "$(id -u)" = 0 ] && ! dpkg-query -W -f='${Status}' tarnly-server 2>/dev/null | grep -q installed; then
    installed=1
    apt install "$server_deb" "$client_deb"
    getent passwd tarnly >/dev/null || fail "no system user tarnly"
    [ "$(stat -c %U:%a /var/lib/tarnly)" = tarnly:750 ] || fail "/var/lib/tarnly: $(stat -c %U:%a /var/lib/tarnly)"
    grep -q '^Password=.\{24\}' /var/lib/tarnly/Server.ini || fail "the site's Server.ini has no password of its own"
    systemd-analyze verify /usr/lib/systemd/system/tarnly-server.service || fail "systemd-analyze verify"
    systemd-analyze security --offline=yes /usr/lib/systemd/system/tarnly-server.service | tail -n 1 | sed 's/^/packages: /'
    # The documented entry point works on the site's folder as the system user.
    [ "$(tarnly-server admin dept add 'Head office')" = 1 ] || fail "tarnly-server admin dept add"
    echo 'ann password' | tarnly-server admin user add ann "Ann" --dept 1 >/dev/null || fail "tarnly-server admin user add"
    [ "$(stat -c %U /var/lib/tarnly/Tarnly.db)" = tarnly ] || fail "the database does not belong to tarnly"
    program=/usr/lib/tarnly/Server
    cp -a /var/lib/tarnly "$work/site"
    run_as=(runuser -u tarnly --)
else
    program=$root/usr/lib/tarnly/Server
    "$root/usr/lib/tarnly/prepare-folder" "$work/site" "$root/usr/share/tarnly/Server.ini"
    "$program" --dir "$work/site" admin dept add 'Head office' >/dev/null
    echo 'ann password' | "$program" --dir "$work/site" admin user add ann "Ann" --dept 1 >/dev/null
    run_as=()
fi

# The copy of the folder listens on ports of its own; the one-copy lock lives in its own folder.
port=$(free_port)
sed -i "s/^ServerPort=.*/ServerPort=$port/; s/^FtpPort=.*/FtpPort=$(free_port)/" "$work/site/Server.ini"
mkdir -p "$work/tmp"
chmod 1777 "$work/tmp"
"${run_as[@]}" env TMPDIR="$work/tmp" "$program" --headless --dir "$work/site" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    [ -n "$(ss -Hltn "sport = :$port")" ] && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; fail "the packaged server ended"; }
    sleep 0.1
done
echo 'ann password' | "$logincheck" "$port" ann || { cat "$work/server.log" >&2; fail "the client could not log in"; }
kill "$server_pid"
wait "$server_pid" || true
server_pid=

[ "$installed" = 1 ] || exit 0

# Upgrade to a later version: the site's Server.ini and database stay as they were.
ini_sum=$(sha256sum </var/lib/tarnly/Server.ini)
version=$(dpkg-query -W -f='${Version}' tarnly-server)
make_packages "$work/dist2" -D CPACK_PACKAGE_VERSION="${version%-*}.1"
apt install "$work"/dist2/tarnly-server_*.deb "$work"/dist2/tarnly-client_*.deb
[ "$(dpkg-query -W -f='${Version}' tarnly-server)" != "$version" ] || fail "the upgrade did not happen"
[ "$(sha256sum </var/lib/tarnly/Server.ini)" = "$ini_sum" ] || fail "the upgrade changed Server.ini"
tarnly-server admin dept list | grep -q 'Head office' || fail "the upgrade lost the database"

# Removing keeps the site's folder and user; purging removes both.
apt remove tarnly-server tarnly-client
if [ ! -e /var/lib/tarnly/Server.ini ] || [ ! -e /var/lib/tarnly/Tarnly.db ]; then fail "removing deleted the site's folder"; fi
getent passwd tarnly >/dev/null || fail "removing deleted the system user"
# The client has nothing to keep after its removal; the server has its maintainer scripts' state.
apt purge tarnly-server
installed=0
[ ! -e /var/lib/tarnly ] || fail "purging left /var/lib/tarnly"
! getent passwd tarnly >/dev/null || fail "purging left the system user"
echo "packages: built, checked, installed, upgraded, removed and purged"
