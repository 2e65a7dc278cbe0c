#!/usr/bin/env bash
# Follows the "build a Debian package and install it" recipe of docs/packaging.md, step by step as written
# there, on this machine made to look like one that has only run scripts/setup: CMake is told
# that GoogleTest and Google Benchmark are not installed. Then checks the package the recipe
# names (check_package.sh: contents, dependencies, lintian) instead of installing it.
#
#   tests/package/check_recipe.sh BUILD_DIR     (BUILD_DIR stands in for the recipe's own)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$1"
recipe_dir="build-release"
without_test_libraries=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

mapfile -t steps < <(sed -n '/To build a Debian package and install it:/,/^```$/p' docs/packaging.md |
    sed -n '/^```sh$/,/^```$/p' | sed '1d;$d')
if [ ${#steps[@]} -eq 0 ]; then
    echo "check_recipe: no recipe found in docs/packaging.md" >&2
    exit 1
fi

rm -rf "$build"
package=""
for step in "${steps[@]}"; do
    step="${step//$recipe_dir/$build}"
    echo "recipe: $step"
    case "$step" in
        scripts/setup) ;;  # the packages are here; the flags above hide the test libraries
        "cmake -S "*) eval "$step" '"${without_test_libraries[@]}"' ;;
        "cmake --build "* | "(cd "*"cpack "*) eval "$step" ;;
        "sudo apt install "*) package="${step#sudo apt install }" ;;
        *)
            echo "check_recipe: a step this check does not know: $step" >&2
            exit 1
            ;;
    esac
done

if [ -z "$package" ] || [ ! -f "$package" ]; then
    echo "check_recipe: the recipe installs ${package:-nothing}, which it did not build" >&2
    ls "$build"/*.deb >&2 || true
    exit 1
fi
tests/package/check_package.sh "$package"
