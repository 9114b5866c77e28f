#!/usr/bin/env bash
# Builds the Debian package of the editor and padsmith-cli with CPack and prints its path on the
# last line. The binaries come from a Release build in build-release/ (the Release build the
# benchmarks use too; PACKAGE_BUILD_DIR names another folder). Its dependencies are read from the
# libraries the binaries link (dpkg-shlibdeps, from dpkg-dev). Install it with
#   apt install ./build-release/package/padsmith_*.deb
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${PACKAGE_BUILD_DIR:-$here/build-release}"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=5G

# Only what the package holds is built: the benchmarks a shared build folder may also have wait.
cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPADSMITH_TESTS=OFF -DPADSMITH_APP=ON >&2
cmake --build "$build_dir" -j"$(nproc)" --target padsmith padsmith-cli padsmith_man_page padsmith-cli_man_page >&2

rm -rf "$build_dir/package"
cpack --config "$build_dir/CPackConfig.cmake" -B "$build_dir/package" >&2
ls "$build_dir"/package/padsmith_*.deb
