#!/usr/bin/env bash
# Builds the audio stress program with the thread sanitizer (everything, JUCE included) in
# build-tsan/ and runs it for a few seconds. Fails on any sanitizer report.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${PADSMITH_STRESS_SECONDS:-5}"
source "$here/scripts/sanitizer-build.sh"
sanitizer_build thread padsmith_audio_stress || exit 1

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
TSAN_OPTIONS="exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    sanitizer_run "$build/tests/stress/padsmith_audio_stress" "$seconds" >"$log" 2>&1
status=$?
cat "$log"

# what failed goes to the error output too, which the test command sums up at its end
if grep -q "ThreadSanitizer" "$log"; then
    echo "tsan-stress: the thread sanitizer reported a problem:" >&2
    grep -m1 -A25 "ThreadSanitizer" "$log" >&2
    exit 1
fi
if [ $status -ne 0 ]; then
    echo "tsan-stress: the stress program failed (exit $status):" >&2
    grep "^FAILED" "$log" >&2
    exit 1
fi
echo "tsan-stress: no race reported"
