#!/usr/bin/env bash
# The players' zip (scripts/package-windows), made from the built exe into a folder of its own:
# exactly the exe, README.txt and LICENSE.txt; the exe byte for byte the built one; both texts
# the repository's with CRLF line endings; the README names what a Windows player needs.
#
#   package_zip_test.sh SOURCE_DIR EXE VERSION
set -euo pipefail
source_dir=$1
exe=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

printed=$(DEEPVAULTS_WINDOWS_EXE="$exe" "$source_dir/scripts/package-windows" "$work/out")
zip_path="$work/out/deepvaults-windows-$version.zip"
[[ $printed == "$zip_path" ]] || fail "the script printed '$printed', not $zip_path"
[[ -f $zip_path ]] || { echo "FAIL: no zip at $zip_path" >&2; ls -la "$work/out" >&2; exit 1; }
[[ $(ls "$work/out") == "deepvaults-windows-$version.zip" ]] ||
    fail "the output folder holds more than the zip: $(ls "$work/out" | paste -sd' ')"

listing=$(unzip -Z1 "$zip_path" | sort | paste -sd' ')
[[ $listing == "LICENSE.txt README.txt deepvaults.exe" ]] || fail "the zip holds: $listing"
unzip -q "$zip_path" -d "$work/unpacked"
cmp -s "$exe" "$work/unpacked/deepvaults.exe" || fail "deepvaults.exe differs from $exe"

# CRLF at every line's end, nothing else changed.
check_text() {  # NAME_IN_ZIP REPOSITORY_FILE
    local packed="$work/unpacked/$1"
    local lines crlf_lines
    lines=$(grep -c '' "$packed")
    crlf_lines=$(grep -c $'\r$' "$packed" || true)
    [[ $lines -gt 0 && $lines == "$crlf_lines" ]] ||
        fail "$1: $crlf_lines of its $lines lines end in CRLF"
    [[ $(tail -c 2 "$packed" | od -An -c | tr -d ' ') == '\r\n' ]] || fail "$1 does not end in CRLF"
    cmp -s <(tr -d '\r' <"$packed") "$2" || fail "$1 is not $2 with CRLF line endings"
}
check_text README.txt "$source_dir/packaging/windows/README.txt"
check_text LICENSE.txt "$source_dir/LICENSE"

readme="$work/unpacked/README.txt"
for needed in 'deepvaults.exe' 'Alt+Enter' 'Pause' '%LOCALAPPDATA%\Deepvaults\' '--state-dir' \
    '--new' 'SmartScreen' 'LICENSE.txt' 'version 2 or (at your option) any later version' \
    'console-data' 'version 2, built into'; do
    grep -qF -- "$needed" "$readme" || fail "README.txt does not say '$needed'"
done

if ((failures > 0)); then exit 1; fi
echo "the zip holds deepvaults.exe, README.txt and LICENSE.txt as built"
