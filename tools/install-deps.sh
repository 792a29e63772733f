#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing,
# saying which ones and showing the installer's progress.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libncurses-dev libvterm-dev libgtest-dev "$@")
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
