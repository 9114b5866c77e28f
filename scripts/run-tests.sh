#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits non-zero on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"

status=0

# 1. The editor, the command-line tool, both test runners and the benchmarks, whose programs
#    ctest runs once each as a smoke test (their figures come from a Release build).
BUILD_DIR="$here/build" "$here/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPADSMITH_TESTS=ON -DPADSMITH_BENCH=ON
(cd "$here/build" && "$here/scripts/with-display.sh" ctest --output-on-failure -j"$(nproc)" --timeout 600) || status=1

# 2. Extra checks (thread sanitizer stress, short fuzz runs, the Debian package built in a Release
#    build and checked unpacked), each a script of its own.
for check in "$here"/scripts/checks/*.sh; do
    [ -e "$check" ] || continue
    echo "== $(basename "$check")"
    bash "$check" || status=1
done

if [ $status -ne 0 ]; then
    echo "Some tests failed." >&2
fi
exit $status
