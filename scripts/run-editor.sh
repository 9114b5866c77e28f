#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DPADSMITH_TESTS=OFF
if [ -n "${DISPLAY:-}" ]; then
    exec "$here/build/padsmith"
else
    echo "No DISPLAY set: starting the editor on a private Xvfb display." >&2
    exec "$here/scripts/with-display.sh" "$here/build/padsmith"
fi
