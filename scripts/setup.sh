#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Idempotent: installs only what is missing. Works as root or through sudo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    # build
    cmake ninja-build g++ pkg-config ccache clang-format
    qt6-base-dev qt6-base-dev-tools
    libx11-dev
    # typing into the front application (XTest) and reading its window class (Xlib)
    libxtst-dev
    # the mouse's microphone audio (SBC and mSBC)
    libsbc-dev
    # unpacking the device image packages of the cloud configurations (minizip over zlib)
    libminizip-dev zlib1g-dev
    # the USB link: hidraw properties (hidapi) and hot-plug events (libudev)
    libhidapi-dev libudev-dev
    # key functions that open applications: desktop entries launched through GIO
    libglib2.0-dev
    # the partner pages' AES queries (OpenSSL EVP)
    libssl-dev
    # the feedback mail: SMTP with TLS from the first byte (libcurl, OpenSSL flavour)
    libcurl4-openssl-dev
    # run: the SQLite driver of Qt SQL (the application database)
    libqt6sql6-sqlite
    # run: the system's certificate authorities for HTTPS
    ca-certificates
    # tests
    googletest libgtest-dev libgmock-dev
    # tests: the web-tab writer that kills itself before a chosen SQLite statement (sqlite3.h)
    libsqlite3-dev
    xvfb xauth
    openssl
    # benchmarks
    libbenchmark-dev
    # the USB link's tests run the real backend on an emulated mouse
    umockdev libumockdev-dev
    # tests: a private D-Bus bus with a mocked BlueZ for the Bluetooth LE link
    dbus python3-dbusmock
    # tests: the usage events run in a real script engine (QJSEngine)
    qt6-declarative-dev
    # tests: the feedback mail's SMTP peer (implicit TLS, login required)
    python3-aiosmtpd
    # tests: the layer check of the includes
    python3
    # voice input from the computer's audio input (Qt Multimedia, which talks to PulseAudio)
    qt6-multimedia-dev
    # tests: a private PulseAudio server whose input plays a WAV file (paplay)
    pulseaudio pulseaudio-utils
    # the main window's web pages (QtWebEngine) and the pages' bridge (QtWebChannel)
    qt6-webengine-dev qt6-webchannel-dev
    # the pages' Chinese and Japanese texts (their font stack names Noto Sans CJK), also in
    # the screenshots that the page tests leave
    fonts-noto-cjk
    # the speech panel reads texts aloud: Qt's text to speech and its flite engine (no daemon)
    qt6-speech-dev qt6-speech-flite-plugin
    # the speech engines' web sockets (iFlytek dictation, AIUI) and, in tests, their local peers
    qt6-websockets-dev
    # offline English speech recognition, the embedded default (pocketsphinx and its US English model)
    libpocketsphinx-dev pocketsphinx-en-us
    # tests and benchmark: English speech spoken by espeak-ng and converted to 16 kHz mono by sox
    espeak-ng sox
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

# The udev rule that lets the desktop user open the mouse's HID nodes without root.
install_udev_rule() {
    local rule="$root/resources/udev/70-deskloom.rules"
    local target=/etc/udev/rules.d/70-deskloom.rules
    if cmp -s "$rule" "$target"; then
        return
    fi
    echo "Installing $target"
    "${sudo_cmd[@]}" mkdir -p /etc/udev/rules.d
    "${sudo_cmd[@]}" cp "$rule" "$target"
    # Where no udev daemon runs (containers, CI) there is nothing to reload.
    if command -v udevadm >/dev/null; then
        "${sudo_cmd[@]}" udevadm control --reload || true
        "${sudo_cmd[@]}" udevadm trigger --subsystem-match=hidraw || true
    fi
}

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

install_udev_rule
