#!/usr/bin/env bash
# Configures the project as on a machine without GoogleTest and libvterm
# (only ncursesw visible to pkg-config, GoogleTest's package switched off):
# with BUILD_TESTING off it configures, with the program and the sample demo
# and no test target; with BUILD_TESTING on it fails and names what is missing.
# Usage: without-test-tools.sh <source directory>
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/pkgconfig"
cp "$(pkg-config --variable=pcfiledir ncursesw)/ncursesw.pc" "$work/pkgconfig/"
export PKG_CONFIG_LIBDIR="$work/pkgconfig" PKG_CONFIG_PATH=""
hide=(-G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

if ! cmake -S "$source_dir" -B "$work/off" "${hide[@]}" -DBUILD_TESTING=OFF >"$work/off.log" 2>&1; then
    cat "$work/off.log"
    echo "FAIL: BUILD_TESTING=OFF does not configure without the test tools"
    exit 1
fi
targets=$(ninja -C "$work/off" -t targets all)
for wanted in QUENDRAL.EXE sample-demo/QUENDRAL.00H; do
    if ! grep -q "^$wanted:" <<<"$targets"; then
        echo "FAIL: BUILD_TESTING=OFF does not build $wanted"
        exit 1
    fi
done
if grep -qE '(e2e_tests|_tests|render_bench)(:| )' <<<"$targets"; then
    echo "FAIL: BUILD_TESTING=OFF still builds tests:"
    grep -E '(e2e_tests|_tests|render_bench)(:| )' <<<"$targets" | head
    exit 1
fi
echo "BUILD_TESTING=OFF: configures; builds the program and the sample, no tests"

if cmake -S "$source_dir" -B "$work/on" "${hide[@]}" >"$work/on.log" 2>&1; then
    echo "FAIL: with BUILD_TESTING on, a machine without the test tools configures (tests skipped silently)"
    exit 1
fi
for missing in GTest vterm; do
    if ! grep -q "$missing" "$work/on.log"; then
        cat "$work/on.log"
        echo "FAIL: the failed configure does not name $missing"
        exit 1
    fi
done
echo "BUILD_TESTING on: fails and names GTest and vterm"
