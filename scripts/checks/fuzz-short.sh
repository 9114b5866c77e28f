#!/usr/bin/env bash
# Builds the instrumented clang build in build-fuzz/ and runs every libFuzzer harness for about
# a minute on its generated seed corpus (FUZZ_SECONDS overrides the time). Exits non-zero when a
# harness finds a crash, leak, timeout or out-of-memory.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$here/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"

export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja \
    -DPADSMITH_FUZZ=ON -DPADSMITH_APP=OFF -DPADSMITH_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

status=0
for harness in "$build"/fuzz/fuzz_*; do
    [ -x "$harness" ] || continue
    name="$(basename "$harness")"
    name="${name#fuzz_}"
    work="$build/fuzz-run/$name"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp -r "$build/corpus/$name/." "$work/corpus/" 2>/dev/null || true
    echo "-- fuzzing $name for ${seconds}s"
    if ! "$harness" "$work/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/log.txt" 2>&1; then
        echo "!! $name failed; see $work/log.txt and $work/artifacts/" >&2
        tail -40 "$work/log.txt" >&2
        status=1
    else
        grep -E "stat::number_of_executed_units|cov:" "$work/log.txt" | tail -2 || true
    fi
done
exit $status
