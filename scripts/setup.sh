#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Idempotent: installs only what is missing. Works as root or through sudo.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config ccache clang-format
    qt6-base-dev qt6-base-dev-tools
    libx11-dev
    # run: the SQLite driver of Qt SQL (the application database)
    libqt6sql6-sqlite
    # run: the system's certificate authorities for HTTPS
    ca-certificates
    # tests
    googletest libgtest-dev libgmock-dev
    xvfb xauth
    openssl
    # tests: a private D-Bus bus with a mocked BlueZ for the Bluetooth LE link
    dbus python3-dbusmock
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
