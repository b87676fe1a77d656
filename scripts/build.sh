#!/usr/bin/env bash
# Configures and builds the application and its tests in build/ (called by run.sh and test.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DESKLOOM_BUILD_DIR:-$root/build}"

export CCACHE_SLOPPINESS=time_macros,pch_defines,include_file_mtime
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${DESKLOOM_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"
