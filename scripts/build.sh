#!/usr/bin/env bash
# Configures and builds padsmith into build/ (or $BUILD_DIR) with the given CMake options.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$here/build}"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=5G
cmake -S "$here" -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" -j"$(nproc)"
