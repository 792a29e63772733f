#!/usr/bin/env bash
# Builds the include probes of tests/build/CMakeLists.txt: the public face
# must compile; every probe of a private platform header must fail, and fail
# because the header is not found (not for some other reason).
# Usage: layer-includes.sh <build directory> face-target target:header...
set -uo pipefail
build=$1
face=$2
shift 2
if ! out=$(cmake --build "$build" --target "$face" 2>&1); then
    echo "$out"
    echo "FAIL: platform.h and short_string.h do not compile in a layer above the platform"
    exit 1
fi
echo "seen above the platform: platform.h, short_string.h"
status=0
for probe in "$@"; do
    target=${probe%%:*}
    header=${probe#*:}
    if out=$(cmake --build "$build" --target "$target" 2>&1); then
        echo "FAIL: $header can be included above the platform"
        status=1
    elif ! grep -q "$header: No such file or directory" <<<"$out"; then
        echo "$out"
        echo "FAIL: the probe of $header failed for another reason"
        status=1
    else
        echo "not seen above the platform: $header"
    fi
done
exit $status
