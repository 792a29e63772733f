#!/usr/bin/env bash
# Builds the launcher and the sample demo directory without the tests, in
# build-sample/, and starts the launcher there. Installs only what the
# program and the sample need, and says how long each step took.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-sample

# Runs a step and says how long it took.
step() {
    local what=$1
    shift
    local start
    start=$(date +%s%N)
    "$@"
    local took=$((($(date +%s%N) - start) / 1000000))
    printf '%s: %d.%01d s\n' "$what" $((took / 1000)) $((took % 1000 / 100))
}

echo "Checking the packages the build needs..."
step "packages" tools/install-deps.sh
echo "Configuring the build in $build/ (without the tests)..."
step "configuring" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
echo "Building the launcher and the sample demo directory..."
step "building" cmake --build "$build" -j "$(nproc)" --target sample_demo
echo "Starting $build/sample-demo/QUENDRAL.EXE"
cd "$build/sample-demo"
exec ./QUENDRAL.EXE
