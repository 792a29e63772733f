#!/usr/bin/env bash
# Builds the MS-DOS launcher and opens DOSBox on a fresh copy of the MS-DOS
# sample demo directory (build-sample/dos/sample-demo), starting QUENDRAL.EXE there.
# The copy is removed when DOSBox is closed; type EXIT or close the window.
# Arguments are passed to DOSBox.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh g++-multilib dosbox
build=build-sample
echo "Configuring the build in $build/ (without the tests)..."
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
echo "Building the MS-DOS launcher and its sample demo directory..."
cmake --build "$build" -j "$(nproc)" --target quendral_dos_build
if [ ! -f "$build/dos/sample-demo/QUENDRAL.EXE" ]; then
    echo "run-sample-dosbox: the MS-DOS build is missing (is g++-multilib installed?)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/demo"
cp "$build"/dos/sample-demo/* "$work/demo/"
# The user's own settings first, when DOSBox has them: its primary
# configuration is looked up without "dosbox -printconf", which would create
# it. None of the user's autoexec runs; the -c commands start the launcher.
confs=()
version=$(dosbox -version 2>/dev/null | sed -n 's/^DOSBox version \([^,]*\),.*/\1/p' | head -n 1)
user_conf="${HOME:-/nonexistent}/.dosbox/dosbox-$version.conf"
if [ -n "$version" ] && [ -f "$user_conf" ]; then
    confs+=(-conf "$user_conf")
fi
# DOSBox's own messages and its sound library's go to a log, shown only when it fails.
status=0
dosbox "${confs[@]}" -noautoexec -c "mount c \"$work/demo\"" -c "c:" -c "QUENDRAL.EXE" "$@" \
    >"$work/dosbox.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat "$work/dosbox.log" >&2
    exit "$status"
fi
