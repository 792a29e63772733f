#!/usr/bin/env bash
# Compiles every source outside the platform implementations as freestanding
# 16-bit x86 code, the way the MS-DOS build does, and rejects any object that
# needs the heap, exceptions, RTTI, floating point or 64-bit arithmetic.
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
flags=(-std=c++20 -m16 -march=i386 -mno-80387 -ffreestanding -fno-exceptions -fno-rtti -nostdlib -Os
       -Wall -Wextra -Wpedantic -Werror -Iplatform/include -Iplatform/shared -Iscreen -Isetup -Ilaunch -Ilauncher)
# Library calls the 16-bit build cannot have: operator new/delete, exception
# and RTTI support, 64-bit division and shifts, soft floating point, stdio.
forbidden='^(_Zn[wa]|_Zd[la]|__cxa_|__gxx_|_ZTI|_ZTV|__(u?div|u?mod|ashl|ashr|lshr|mul)di3|__.*[sdxt]f[0-9]?$|__float|__fix|printf|malloc|free$|new$)'
status=0
for src in platform/shared/*.cpp screen/*.cpp setup/*.cpp launch/*.cpp launcher/*.cpp; do
    obj="$out/$(echo "$src" | tr / _).o"
    if ! g++ "${flags[@]}" -c "$src" -o "$obj"; then
        echo "freestanding: $src does not compile for 16-bit x86" >&2
        status=1
        continue
    fi
    bad=$(nm -u "$obj" | awk '{print $2}' | grep -E "$forbidden" || true)
    if [ -n "$bad" ]; then
        echo "freestanding: $src needs $(echo $bad)" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "freestanding: all sources compile as 16-bit freestanding code"
exit $status
