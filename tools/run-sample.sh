#!/usr/bin/env bash
# Builds the launcher and starts it in the bundled sample demo directory.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
echo "Configuring the build in build/..."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "Building the launcher and the sample demo directory..."
cmake --build build -j "$(nproc)" --target sample_demo
echo "Starting build/sample-demo/QUENDRAL.EXE"
cd build/sample-demo
exec ./QUENDRAL.EXE
