#!/usr/bin/env bash
# Builds the launcher and the benchmark, then runs it: bytes, times, CPU and
# memory of QUENDRAL.EXE beside the least its screens need, with dialog and
# whiptail menus for comparison. Arguments go to render_bench, e.g.
#   bench/run.sh --runs 9 --dump /tmp/render-logs
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh libvterm-dev libgtest-dev ncurses-term dialog whiptail
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target render_bench >/dev/null
exec "$build/bench/render_bench" "$@"
