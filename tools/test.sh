#!/usr/bin/env bash
# Builds and runs every test: a normal build, a build under AddressSanitizer
# and UndefinedBehaviorSanitizer, the 16-bit freestanding check, the format
# check and short fuzzing runs. Installs the packages they need when missing:
# those of the program and the test tools (GoogleTest, libvterm, the
# terminal descriptions beyond the basic ones, DOSBox, clang, ...).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
step() { printf '\n==== %s\n' "$*"; }

step "packages"
tools/install-deps.sh libvterm-dev libgtest-dev ncurses-term g++-multilib dosbox clang clang-format faketime util-linux
# The fuzzers' sanitizer runtime, for whichever clang the release installs.
tools/install-deps.sh "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
echo "packages: all installed"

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
        seeds="tests/fuzz/seeds/$name"
        if [ ! -d "$seeds" ]; then
            echo "fuzz: no seed directory $seeds for $name" >&2
            exit 1
        fi
        corpus=$(mktemp -d)
        log=$(mktemp)
        cp -r "$seeds/." "$corpus/"
        echo "fuzz: $name for ${FUZZ_SECONDS:-20} s"
        # The final figures when it passes; the whole report when it finds something.
        status=0
        "$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -max_len=300 -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=$?
        if [ $status -eq 0 ]; then tail -n 4 "$log"; else cat "$log"; fi
        rm -rf "$corpus" "$log"
        [ $status -eq 0 ] || exit 1
    done
fi

# Cases that need privileges fail the run under root; without root they are
# skipped, and named here.
skipped=$(sed -n 's/^privileged case skipped: //p' build/Testing/Temporary/LastTest.log \
    build-sanitize/Testing/Temporary/LastTest.log | sort -u | paste -sd ';' - | sed 's/;/; /g')
if [ -n "$skipped" ]; then echo "skipped without root: $skipped"; fi

step "all tests passed"
