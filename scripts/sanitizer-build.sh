#!/usr/bin/env bash
# Sourced by the sanitizer checks: configures and builds one of the two sanitizer builds, each in
# a folder of its own so that its JUCE library is compiled once for every check that uses it.
#   sanitizer_build thread  <targets...>   -> build-tsan/  (-fsanitize=thread)
#   sanitizer_build address <targets...>   -> build-asan/  (-fsanitize=address,undefined, any
#                                             undefined behaviour fatal, JUCE assertions logged)
# Sets $build to the folder. sanitizer_run runs a program under the display helper without
# address randomisation where possible (some kernels map memory where the sanitizers do not
# expect it).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=5G

sanitizer_build() {
    local kind="$1"
    shift
    local flags
    case "$kind" in
        thread)
            build="$here/build-tsan"
            flags="-fsanitize=thread"
            ;;
        address)
            build="$here/build-asan"
            flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
            ;;
        *)
            echo "sanitizer_build: unknown kind $kind" >&2
            return 1
            ;;
    esac
    local defines=""
    [ "$kind" = address ] && defines="-DJUCE_LOG_ASSERTIONS=1"
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPADSMITH_TESTS=OFF -DPADSMITH_BENCH=OFF -DPADSMITH_STRESS=ON \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags $defines" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null || return 1
    cmake --build "$build" --target "$@" -j"$(nproc)" || return 1
}

sanitizer_run() {
    local run=("$@")
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        run=(setarch "$(uname -m)" -R "${run[@]}")
    fi
    "$here/scripts/with-display.sh" "${run[@]}"
}
