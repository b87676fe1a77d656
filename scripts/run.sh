#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${DESKLOOM_BUILD_DIR:-$root/build}"

# The web engine refuses to run as root with its sandbox on (a container, a VM, a fresh machine).
if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX+set}" ]; then
    echo "Running as root: the web engine starts without its sandbox (QTWEBENGINE_DISABLE_SANDBOX=1)." >&2
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): starting Morva AI under Xvfb."
    # Xvfb has no GPU: the web pages are composed in software, or they stay blank.
    export QT_QUICK_BACKEND=software
    exec xvfb-run -a -s "-screen 0 1920x1080x24 +extension RECORD" "$build/deskloom" "$@"
fi
exec "$build/deskloom" "$@"
