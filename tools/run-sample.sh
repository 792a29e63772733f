#!/usr/bin/env bash
# Builds the launcher and starts it in the bundled sample demo directory.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target sample_demo >/dev/null
cd build/sample-demo
exec ./QUENDRAL.EXE
