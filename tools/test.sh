#!/usr/bin/env bash
# Builds and runs every test: a normal build, a build under AddressSanitizer
# and UndefinedBehaviorSanitizer, the 16-bit freestanding check, the format
# check and short fuzzing runs.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh g++-multilib dosbox clang libclang-rt-14-dev clang-format faketime util-linux

jobs=$(nproc)
step() { printf '\n==== %s\n' "$*"; }

step "normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

step "AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENDRAL_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs" --timeout 600)

step "16-bit freestanding compile"
tools/check-freestanding.sh

step "format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
echo "format: clean"

if [ -f tests/fuzz/CMakeLists.txt ]; then
    step "fuzzing"
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDRAL_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j "$jobs" --target fuzzers
    for fuzzer in build-fuzz/tests/fuzz/*_fuzzer; do
        name=$(basename "$fuzzer")
        corpus=$(mktemp -d)
        cp -r "tests/fuzz/seeds/$name/." "$corpus/" 2>/dev/null || true
        echo "fuzz: $name for ${FUZZ_SECONDS:-20} s"
        "$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -max_len=300 -print_final_stats=1 "$corpus" 2>&1 | tail -n 4
        rm -rf "$corpus"
    done
fi

step "all tests passed"
