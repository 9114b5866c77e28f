#!/usr/bin/env bash
# Builds the audio stress program with the thread sanitizer (everything, JUCE included) in
# build-tsan/ and runs it for a few seconds. Fails on any sanitizer report.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$here/build-tsan"
seconds="${PADSMITH_STRESS_SECONDS:-5}"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=5G

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPADSMITH_TESTS=OFF -DPADSMITH_BENCH=OFF -DPADSMITH_STRESS=ON \
    -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null || exit 1
cmake --build "$build" --target padsmith_audio_stress -j"$(nproc)" || exit 1

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# Without address randomisation: some kernels map memory where the sanitizer does not expect it.
run=("$build/tests/stress/padsmith_audio_stress" "$seconds")
if setarch "$(uname -m)" -R true 2>/dev/null; then
    run=(setarch "$(uname -m)" -R "${run[@]}")
fi
TSAN_OPTIONS="exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    "$here/scripts/with-display.sh" "${run[@]}" >"$log" 2>&1
status=$?
cat "$log"

if grep -q "ThreadSanitizer" "$log"; then
    echo "tsan-stress: the thread sanitizer reported a problem" >&2
    exit 1
fi
if [ $status -ne 0 ]; then
    echo "tsan-stress: the stress program failed (exit $status)" >&2
    exit 1
fi
echo "tsan-stress: no race reported"
