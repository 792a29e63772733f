#!/usr/bin/env bash
# Installs, when missing, the Debian packages the program needs to build
# (compiler, CMake, Ninja, pkg-config, ncurses) and any named as arguments,
# saying which ones and showing the installer's progress. The test tools are
# named by tools/test.sh, which alone installs them.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libncurses-dev "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
echo "Installing Debian packages: ${missing[*]}"
echo "Updating the package lists..."
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
echo "Installed: ${missing[*]}"
