#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks it: what it holds (the game and
# the shared SSH account's entry point in /usr/games, their manual pages, desktop entry,
# AppStream metadata, icons, copyright and changelog), the run-time libraries it depends on,
# its description, and that lintian, desktop-file-validate and appstreamcli find nothing to
# complain about.
#
#   check_package.sh BUILD_DIR      builds the package from BUILD_DIR with cpack, then checks it
#   check_package.sh PACKAGE.deb    checks a package built already
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

if [[ $1 == *.deb ]]; then
    package="$1"
else
    (cd "$1" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
        cat "$out/cpack.log"
        exit 1
    }
    package="$(ls "$out"/*.deb)"
fi
echo "package: $(basename "$package")"
contents="$(dpkg-deb -c "$package" | awk '{print $6}')"
echo "$contents"

status=0
fail() {
    echo "FAILED: $*"
    status=1
}
expect() {
    grep -qx "$1" <<<"$contents" || fail "missing from the package: $1"
}
expect ./usr/games/deepvaults
expect ./usr/share/man/man6/deepvaults.6.gz
expect ./usr/games/deepvaults-ssh
expect ./usr/share/man/man6/deepvaults-ssh.6.gz
expect ./usr/share/applications/deepvaults.desktop
expect ./usr/share/metainfo/invalid.deepvaults.deepvaults.metainfo.xml
expect ./usr/share/doc/deepvaults/copyright
expect ./usr/share/doc/deepvaults/changelog.Debian.gz
expect ./usr/share/lintian/overrides/deepvaults
for size in 16 32 48 64 128 256; do
    expect "./usr/share/icons/hicolor/${size}x${size}/apps/deepvaults.png"
done
if grep -q '^\./usr/bin/' <<<"$contents"; then fail "a program in /usr/bin of a games package"; fi

depends="$(dpkg-deb -f "$package" Depends)"
echo "Depends: $depends"
for library in libglut libglx libx11 libstdc++; do
    grep -q "$library" <<<"$depends" || fail "the package does not depend on $library"
done
# libpng draws the icons at build time only.
if grep -q libpng <<<"$depends"; then fail "the package depends on libpng"; fi

description="$(dpkg-deb -f "$package" Description)"
echo "Description: $description"
if grep -q ';' <<<"$description"; then fail "the description has list separators in it"; fi

dpkg-deb -x "$package" "$out/root"
for program in deepvaults deepvaults-ssh; do
    if file "$out/root/usr/games/$program" | grep -q 'not stripped'; then
        fail "$program is not stripped"
    fi
done
# Compressed for Debian: gzip -9 with no name or time stamp inside (bytes 4-7 are the time).
for gz in usr/share/man/man6/deepvaults.6.gz usr/share/man/man6/deepvaults-ssh.6.gz \
    usr/share/doc/deepvaults/changelog.Debian.gz; do
    [ "$(od -An -tx1 -j4 -N4 "$out/root/$gz" | tr -d ' ')" = 00000000 ] ||
        fail "$gz carries a time stamp"
done
# Every icon is compressed: the largest in a few kB, not its 256 KB of raw pixels.
icon_bytes="$(stat -c %s "$out/root/usr/share/icons/hicolor/256x256/apps/deepvaults.png")"
echo "256x256 icon: $icon_bytes bytes"
[ "$icon_bytes" -lt 65536 ] || fail "the 256x256 icon is stored uncompressed ($icon_bytes bytes)"

desktop-file-validate "$out/root/usr/share/applications/deepvaults.desktop" || fail "desktop entry"
grep -qx 'StartupWMClass=Deepvaults' "$out/root/usr/share/applications/deepvaults.desktop" ||
    fail "the desktop entry does not name the window class"

# Infos are allowed (the placeholder domain .invalid is not a known top-level domain, which
# appstreamcli notes as cid-maybe-not-rdns); errors and warnings are not.
appstream="$(appstreamcli validate --no-net --no-color \
    "$out/root/usr/share/metainfo/invalid.deepvaults.deepvaults.metainfo.xml" 2>&1)" || true
echo "appstreamcli validate: $appstream"
if grep -Eq '^[EW]:' <<<"$appstream" || ! grep -q 'Validation was successful' <<<"$appstream"; then
    fail "appstreamcli validate"
fi

# lintian: any error or warning fails. The package's one override, with its reason, is in
# packaging/lintian-overrides. (lintian's note that it runs as root is left out.)
lintian_output="$(lintian --fail-on error,warning "$package" 2>&1)" || fail "lintian"
lintian_output="$(grep -v 'running with root privileges' <<<"$lintian_output" || true)"
echo "lintian: ${lintian_output:-(nothing to report)}"
exit $status
