#!/usr/bin/env bash
# The Debian package from end to end: builds it with CPack from the build directory,
# checks it (lintian with no errors, its versions, its menu entry and metainfo),
# installs it with dpkg, starts the installed game from the root directory in a
# virtual X server through its menu entry's command (the end-to-end test
# InstalledGameE2E), purges it and checks that nothing of it is left under /usr.
# The package is removed again whatever step fails. Needs root; skipped without.
# Usage: test_package.sh BUILD_DIR E2E_TESTS VERSION   (ctest runs it as "package")
set -euo pipefail
build=$1 e2e=$2 version=$3

if [ "$(id -u)" -ne 0 ]; then
    echo "package test skipped: installing a package needs root (./test run as root runs it)"
    exit 77
fi

# One package test at a time on this machine, whichever tree it runs from.
exec 9>/tmp/quebrapau-package-test.lock
flock -w 900 9 || { echo "another package test still holds /tmp/quebrapau-package-test.lock"; exit 1; }

if dpkg-query -W -f='${Status}' quebrapau 2>/dev/null | grep -qv 'not-installed'; then
    echo "quebrapau is installed on this machine; this test installs and purges it, so remove it first:"
    echo "  apt-get purge quebrapau"
    exit 1
fi

tmp=$(mktemp -d /tmp/quebrapau-package-XXXXXX)
installed=0

# Runs dpkg, waiting (up to five minutes) while another program holds its lock.
dpkg_waiting() {
    local deadline=$((SECONDS + 300)) out
    while ! out=$(dpkg "$@" 2>&1); do
        if ! grep -qi 'lock' <<<"$out" || [ "$SECONDS" -ge "$deadline" ]; then
            echo "$out"
            return 1
        fi
        sleep 2
    done
    echo "$out"
}

# Purges the package if this test installed it, and removes the scratch directory.
clean_up() {
    local status=$?
    if [ "$installed" -eq 1 ]; then
        echo "== purging the package after a failed step"
        dpkg_waiting --purge quebrapau || status=1
    fi
    rm -rf "$tmp"
    exit "$status"
}
trap clean_up EXIT

# Fails the test with a message.
fail() {
    echo "FAILED: $*"
    exit 1
}

echo "== building the package"
(cd "$build" && timeout 300 cpack -G DEB -B "$tmp/deb") >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/deb/quebrapau_"$version"_*.deb)
dpkg-deb -f "$deb"

echo "== lintian"
timeout 300 lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"

echo "== the package's files"
mkdir "$tmp/root"
dpkg-deb -x "$deb" "$tmp/root"
zcat "$tmp/root/usr/share/doc/quebrapau/changelog.gz" | head -1 | grep -qF "quebrapau ($version)" ||
    fail "packaging/changelog: the newest entry is not version $version"
grep -qF "<release version=\"$version\"" "$tmp"/root/usr/share/metainfo/*.metainfo.xml ||
    fail "packaging/*.metainfo.xml: the newest release is not version $version"
appstreamcli validate --no-net "$tmp"/root/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$tmp/root/usr/share/applications/quebrapau.desktop" || fail "desktop-file-validate"
for size in 16 32 48 64 128 256; do
    [ -f "$tmp/root/usr/share/icons/hicolor/${size}x${size}/apps/quebrapau.png" ] || fail "no ${size}x${size} icon"
done
dpkg-deb -f "$deb" Depends | grep -q 'liballegro4' || fail "Depends does not name the library's runtime package"

# What of the package is there before it is installed (directories such as /usr/games).
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$tmp/paths"
while read -r path; do [ -e "$path" ] && echo "$path"; done <"$tmp/paths" >"$tmp/there-before"
find /usr -name '*quebrapau*' | sort >"$tmp/named-before"

echo "== installing"
installed=1
dpkg_waiting -i "$deb"
program=$(sed -n 's/^Exec=//p' /usr/share/applications/quebrapau.desktop | head -1)
[ "$program" = /usr/games/quebrapau ] || fail "the menu entry runs '$program', not /usr/games/quebrapau"
# Each of the entry's actions opens the game on a screen it knows.
sed -n 's/^Exec=//p' /usr/share/applications/quebrapau.desktop | tail -n +2 >"$tmp/actions"
[ "$(wc -l <"$tmp/actions")" -eq 3 ] || fail "the menu entry has not its three actions"
while read -r action; do
    $action --version >/dev/null || fail "the menu entry's action '$action' is refused"
done <"$tmp/actions"
(cd "$tmp" && PATH=/usr/games:$PATH quebrapau --version) | grep -qxF "quebrapau $version" ||
    fail "quebrapau --version from another directory"

echo "== the installed game: menu, Up, Enter"
(cd / && XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config QUEBRAPAU_INSTALLED=$program timeout 300 "$e2e" --gtest_filter='InstalledGameE2E.*') >"$tmp/e2e.log" 2>&1 ||
    { cat "$tmp/e2e.log"; fail "the installed game"; }
grep -q '^\[  PASSED  \] 1 test' "$tmp/e2e.log" || { cat "$tmp/e2e.log"; fail "the installed game's test did not run"; }
tail -3 "$tmp/e2e.log"

echo "== purging"
dpkg_waiting --purge quebrapau
installed=0
while read -r path; do
    [ -e "$path" ] && ! grep -qxF "$path" "$tmp/there-before" && echo "left behind: $path"
done <"$tmp/paths" >"$tmp/left"
find /usr -name '*quebrapau*' | sort | comm -13 "$tmp/named-before" - | sed 's/^/left behind: /' >>"$tmp/left"
[ -s "$tmp/left" ] && { cat "$tmp/left"; fail "the purge left files under /usr"; }
echo "package $(basename "$deb"): built, no lintian errors, installed, played from /, purged, nothing left"
