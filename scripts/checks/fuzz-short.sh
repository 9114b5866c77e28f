#!/usr/bin/env bash
# Builds the instrumented clang build in build-fuzz/ and runs every libFuzzer harness for about
# a minute on its freshly generated seed corpus plus the inputs kept in fuzz/regressions/<name>
# (FUZZ_SECONDS overrides the time). Exits non-zero when a harness finds a crash, leak, timeout
# or out-of-memory, and also when a harness was not built or its seed corpus could not be
# written or is empty.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
source "$here/scripts/fuzz-build.sh"
mapfile -t harnesses < <(fuzz_harnesses)
fuzz_build "${harnesses[@]}"

status=0
for name in "${harnesses[@]}"; do
    harness="$build/fuzz/fuzz_$name"
    seeds="$build/corpus/$name"
    if [ ! -x "$harness" ]; then
        echo "!! $name: the harness $harness was not built" >&2
        status=1
        continue
    fi
    if [ ! -d "$seeds" ] || [ -z "$(ls -A "$seeds")" ]; then
        echo "!! $name: no seed corpus in $seeds" >&2
        status=1
        continue
    fi

    work="$build/fuzz-run/$name"
    rm -rf "$work"
    mkdir -p "$work/artifacts"
    fuzz_seed "$name" "$work/corpus"
    echo "-- fuzzing $name for ${seconds}s from $(ls -A "$work/corpus" | wc -l) seeds"
    if ! "$harness" "$work/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/log.txt" 2>&1; then
        echo "!! $name failed; see $work/log.txt and $work/artifacts/" >&2
        tail -40 "$work/log.txt" >&2
        # a CI page keeps only its log: the input that failed, to be kept in fuzz/regressions/$name
        for input in "$work/artifacts"/*; do
            [ -f "$input" ] || continue
            echo "!! $(basename "$input") ($(stat -c %s "$input") bytes), base64: $(head -c 3000 "$input" | base64 -w0)" >&2
        done
        status=1
    else
        # only a summary: a log without these lines is no failure
        grep -E "stat::number_of_executed_units|cov:" "$work/log.txt" | tail -2 || true
    fi
done
exit $status
