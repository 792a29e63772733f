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
cat >"$work/sample.conf" <<CONF
[autoexec]
mount c "$work/demo"
c:
QUENDRAL.EXE
CONF

# The user's own settings first, when DOSBox has them; ours add the autoexec.
confs=()
user_conf=$(dosbox -printconf 2>/dev/null | tail -n 1 || true)
if [ -n "$user_conf" ] && [ -f "$user_conf" ]; then
    confs+=(-conf "$user_conf")
fi
confs+=(-conf "$work/sample.conf")
dosbox "${confs[@]}" "$@"
