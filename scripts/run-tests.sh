#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits non-zero on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"

status=0
failed=()

# 1. The editor, the command-line tool, both test runners and the benchmarks, whose programs
#    ctest runs once each as a smoke test (their figures come from a Release build).
BUILD_DIR="$here/build" "$here/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPADSMITH_TESTS=ON -DPADSMITH_BENCH=ON
if ! (cd "$here/build" && "$here/scripts/with-display.sh" ctest --output-on-failure -j"$(nproc)" --timeout 600); then
    status=1
    failed+=("  ctest: $(cut -d: -f2 "$here/build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | tr '\n' ' ')")
fi

# 2. Extra checks (thread sanitizer stress, short fuzz runs, the Debian package built in a Release
#    build and checked unpacked), each a script of its own.
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
for check in "$here"/scripts/checks/*.sh; do
    [ -e "$check" ] || continue
    echo "== $(basename "$check")"
    if ! { bash "$check" 2>&1 1>&3 3>&- | tee "$errors" >&2; } 3>&1; then
        status=1
        failed+=("  $(basename "$check"), ending:" "$(tail -30 "$errors" | sed 's/^/      /')")
    fi
done

if [ $status -ne 0 ]; then
    # the end of a long log is what a CI page shows: name what failed there
    echo "Some tests failed:" >&2
    printf '%s\n' "${failed[@]}" >&2
fi
exit $status
