#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks what it holds: the game, its
# desktop entry, the icons at every size, and the run-time libraries it depends on.
set -euo pipefail
build_dir="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

(cd "$build_dir" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
    cat "$out/cpack.log"
    exit 1
}
package="$(ls "$out"/*.deb)"
echo "package: $(basename "$package")"
contents="$(dpkg-deb -c "$package" | awk '{print $6}')"
echo "$contents"

status=0
expect() {
    if ! grep -qx "$1" <<<"$contents"; then
        echo "missing from the package: $1"
        status=1
    fi
}
expect ./usr/bin/deepvaults
expect ./usr/share/applications/deepvaults.desktop
for size in 16 32 48 64 128 256; do
    expect "./usr/share/icons/hicolor/${size}x${size}/apps/deepvaults.png"
done

depends="$(dpkg-deb -f "$package" Depends)"
echo "Depends: $depends"
for library in libglut libglx libx11 libstdc++; do
    if ! grep -q "$library" <<<"$depends"; then
        echo "the package does not depend on $library"
        status=1
    fi
done

if command -v desktop-file-validate >/dev/null; then
    dpkg-deb -x "$package" "$out/root"
    desktop-file-validate "$out/root/usr/share/applications/deepvaults.desktop" || status=1
fi
exit $status
