#!/usr/bin/env bash
# Runs the randomized whole-editor session twice: built with the address and undefined-behaviour
# sanitizers (leak checking on) in build-asan/, and with the thread sanitizer in build-tsan/
# (shared with tsan-stress.sh). Each run takes PADSMITH_SESSION_SECONDS (default 60) with a new
# seed, printed at its start; PADSMITH_SESSION_SEED replays one. Fails on any sanitizer report,
# JUCE assertion or failed check of the session.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${PADSMITH_SESSION_SECONDS:-60}"
source "$here/scripts/sanitizer-build.sh"

args=(--seconds "$seconds")
[ -n "${PADSMITH_SESSION_SEED:-}" ] && args+=(--seed "$PADSMITH_SESSION_SEED")

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0

# check <name> <exit status> <patterns of a sanitizer report>
check() {
    local name="$1" code="$2" patterns="$3"
    head -1 "$log"
    tail -1 "$log"
    if grep -qE "$patterns" "$log"; then
        echo "random-session ($name): a sanitizer report or assertion:" >&2
        grep -E -A40 "$patterns" "$log" | head -120 >&2
        grep -E "^#[0-9]+ " "$log" | tail -15 >&2
        # last, as the test command's summary shows the end: the first report's line and the seed
        grep -m1 -E "$patterns" "$log" >&2
        head -1 "$log" >&2
        status=1
    elif [ "$code" -ne 0 ]; then
        echo "random-session ($name): the session failed (exit $code):" >&2
        tail -40 "$log" >&2
        status=1
    fi
}

if sanitizer_build address padsmith_random_session; then
    ASAN_OPTIONS="detect_leaks=1 exitcode=66 ${ASAN_OPTIONS:-}" \
        UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}" \
        sanitizer_run "$build/tests/stress/padsmith_random_session" "${args[@]}" >"$log" 2>&1
    check address $? "AddressSanitizer|LeakSanitizer|runtime error:|JUCE Assertion failure|Leaked objects"
else
    status=1
fi

if sanitizer_build thread padsmith_random_session; then
    TSAN_OPTIONS="exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
        sanitizer_run "$build/tests/stress/padsmith_random_session" "${args[@]}" >"$log" 2>&1
    check thread $? "ThreadSanitizer"
else
    status=1
fi

[ $status -eq 0 ] && echo "random-session: no fault found"
exit $status
