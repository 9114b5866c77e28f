#!/usr/bin/env bash
# The long fuzz campaign: builds the instrumented clang build in build-fuzz/ (ASan + UBSan, as
# scripts/checks/fuzz-short.sh does) and runs each harness for a fixed time, then prints one
# table: executions, coverage (libFuzzer's cov: and ft:), corpus size and findings per harness.
#
#   scripts/fuzz-campaign.sh [-t SECONDS] [-j WORKERS] [HARNESS ...]
#
#   -t SECONDS  time per harness (default 3600)
#   -j WORKERS  worker processes per harness (libFuzzer's fork mode; default 1). The time stays
#               wall-clock time, so WORKERS x SECONDS is the CPU time a harness gets.
#   HARNESS     the harnesses to run (default: every fuzz/<name>.cpp)
#
# Each harness keeps its growing corpus in build-fuzz/campaign/<name>/corpus (seeded from the
# generated seeds and fuzz/regressions/<name>), so a second campaign continues where the first
# stopped. A crash, leak, timeout or out-of-memory does not stop the harness: every finding is
# written to build-fuzz/campaign/<name>/findings/ and counted. Keep each finding, once fixed, as
# a regression input in fuzz/regressions/<name>/. Exits non-zero when there is any finding.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/fuzz-build.sh"
seconds=3600
workers=1

usage()
{
    sed -n '5,10p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

while getopts "t:j:h" option; do
    case "$option" in
        t) seconds="$OPTARG" ;;
        j) workers="$OPTARG" ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[[ "$seconds" =~ ^[1-9][0-9]*$ && "$workers" =~ ^[1-9][0-9]*$ ]] || usage

if [ $# -gt 0 ]; then
    harnesses=("$@")
else
    mapfile -t harnesses < <(fuzz_harnesses)
fi
for name in "${harnesses[@]}"; do
    if [ ! -f "$here/fuzz/$name.cpp" ]; then
        echo "fuzz-campaign: there is no harness fuzz/$name.cpp" >&2
        exit 2
    fi
done

fuzz_build "${harnesses[@]}"

rows=()
total_findings=0
for name in "${harnesses[@]}"; do
    work="$build/campaign/$name"
    mkdir -p "$work/findings"
    fuzz_seed "$name" "$work/corpus"
    before="$(find "$work/findings" -type f | wc -l)"

    echo "-- $name: ${seconds}s with $workers worker(s); log in $work/log.txt"
    # Fork mode restarts a worker after a finding instead of ending the run; its merge step
    # keeps the corpus small. Its workers run in the work folder, which holds their logs.
    status=0
    (cd "$work" && "$build/fuzz/fuzz_$name" corpus -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 \
        -ignore_ooms=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/findings/" -print_final_stats=1 >log.txt 2>&1) || status=$?

    # The last status line of fork mode: "#<runs>: cov: <n> ft: <n> corp: <n> exec/s: <n> ...".
    last="$(grep -E '^#[0-9]+: cov: ' "$work/log.txt" | tail -1 || true)"
    runs="$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$last")"
    cov="$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")"
    ft="$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")"
    findings=$(( $(find "$work/findings" -type f | wc -l) - before ))
    if [ -z "$last" ] && [ $status -ne 0 ]; then
        findings=$((findings + 1)) # the harness failed before it ever ran
        echo "!! $name did not run; see $work/log.txt" >&2
        tail -20 "$work/log.txt" >&2
    fi
    total_findings=$((total_findings + findings))
    rows+=("$(printf '%-22s %8s %14s %8s %8s %8s %9s' "$name" "${seconds}s" "${runs:-?}" "${cov:-?}" "${ft:-?}" \
                     "$(ls -A "$work/corpus" | wc -l)" "$findings")")
done

echo
printf '%-22s %8s %14s %8s %8s %8s %9s\n' harness time executions cov ft corpus findings
for row in "${rows[@]}"; do
    echo "$row"
done
if [ $total_findings -gt 0 ]; then
    echo
    echo "Findings are in $build/campaign/<harness>/findings/." >&2
    exit 1
fi
