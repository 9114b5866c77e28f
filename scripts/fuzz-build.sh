# Sourced by scripts/checks/fuzz-short.sh and scripts/fuzz-campaign.sh, with `here` set to the
# repository: the harnesses, the instrumented clang build in build-fuzz/ (ASan + UBSan) and the
# corpus each harness starts from.
build="$here/build-fuzz"

# Every harness, one name a line: fuzz/<name>.cpp builds fuzz_<name>.
fuzz_harnesses()
{
    local source
    for source in "$here"/fuzz/*.cpp; do
        basename "$source" .cpp
    done
}

# fuzz_build NAME...: configures build-fuzz/ and builds the named harnesses and their seeds.
fuzz_build()
{
    export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true
    CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja \
        -DPADSMITH_FUZZ=ON -DPADSMITH_APP=OFF -DPADSMITH_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

    # The seeds are written anew each time, so that a seeding step that fails cannot hide behind
    # an old corpus; naming each harness as a target fails the build when one of them is gone.
    rm -rf "$build/corpus"
    local targets=(fuzz_corpus) name
    for name in "$@"; do
        targets+=("fuzz_$name")
    done
    cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
}

# fuzz_seed NAME CORPUS: adds the harness's generated seeds (build-fuzz/corpus/<name>, written
# by fuzz/seeds/MakeSeeds.cpp) and its kept inputs (fuzz/regressions/<name>) to the folder CORPUS.
fuzz_seed()
{
    mkdir -p "$2"
    cp -r "$build/corpus/$1/." "$2/"
    if [ -d "$here/fuzz/regressions/$1" ]; then
        cp -r "$here/fuzz/regressions/$1/." "$2/"
    fi
}
