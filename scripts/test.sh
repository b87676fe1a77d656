#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a private X server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
DESKLOOM_CMAKE_ARGS="-DDESKLOOM_WERROR=ON ${DESKLOOM_CMAKE_ARGS:-}" "$root/scripts/build.sh"
build="${DESKLOOM_BUILD_DIR:-$root/build}"

if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"

jobs="${DESKLOOM_TEST_JOBS:-$(nproc)}"
# RECORD carries the session's keys and pointer to the capture shortcuts; asked for by
# name so that the tests never depend on the server's default list.
xvfb-run -a -s "-screen 0 1920x1080x24 +extension RECORD" \
    ctest --test-dir "$build" --no-tests=error --output-on-failure --parallel "$jobs" "$@"

# The byte parsers and the readers of outside text again, under AddressSanitizer and
# UndefinedBehaviorSanitizer (a small tree of their own).
sanitize_build="${DESKLOOM_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
export CCACHE_SLOPPINESS=time_macros,pch_defines,include_file_mtime
cmake -S "$root/tests/sanitize" -B "$sanitize_build" -G Ninja
cmake --build "$sanitize_build" --parallel "$(nproc)"
ctest --test-dir "$sanitize_build" --no-tests=error --output-on-failure --parallel "$jobs"
