#!/usr/bin/env bash
# Builds the instrumented clang build in build-fuzz/ and runs every libFuzzer harness for about
# a minute on its freshly generated seed corpus plus the inputs kept in fuzz/regressions/<name>
# (FUZZ_SECONDS overrides the time). Exits non-zero when a harness finds a crash, leak, timeout
# or out-of-memory, and also when a harness was not built or its seed corpus could not be
# written or is empty.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$here/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"
# Every harness that must run, one a line: fuzz/<name>.cpp builds fuzz_<name>, seeded from
# corpus/<name> (written by fuzz/seeds/MakeSeeds.cpp) and fuzz/regressions/<name>.
harnesses=(
    storage_reader
    block_decoder
    instrument_reader
    midi_file
    project_reader
    sample_intake
    colour_scheme_reader
    preferences_reader
    hydrogen_kit_reader
    sfz_reader
)

for source in "$here"/fuzz/*.cpp; do
    name="$(basename "$source" .cpp)"
    if [[ " ${harnesses[*]} " != *" $name "* ]]; then
        echo "!! fuzz/$name.cpp is not in the list of harnesses of $(basename "$0")" >&2
        exit 1
    fi
done

export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja \
    -DPADSMITH_FUZZ=ON -DPADSMITH_APP=OFF -DPADSMITH_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The seeds are written anew each time, so that a seeding step that fails cannot hide behind an
# old corpus; naming each harness as a target fails the build when one of them is gone.
rm -rf "$build/corpus"
targets=(fuzz_corpus)
for name in "${harnesses[@]}"; do
    targets+=("fuzz_$name")
done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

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
    mkdir -p "$work/corpus" "$work/artifacts"
    cp -r "$seeds/." "$work/corpus/"
    kept="$here/fuzz/regressions/$name"
    if [ -d "$kept" ]; then
        cp -r "$kept/." "$work/corpus/"
    fi
    echo "-- fuzzing $name for ${seconds}s from $(ls -A "$work/corpus" | wc -l) seeds"
    if ! "$harness" "$work/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/log.txt" 2>&1; then
        echo "!! $name failed; see $work/log.txt and $work/artifacts/" >&2
        tail -40 "$work/log.txt" >&2
        status=1
    else
        # only a summary: a log without these lines is no failure
        grep -E "stat::number_of_executed_units|cov:" "$work/log.txt" | tail -2 || true
    fi
done
exit $status
