#!/usr/bin/env bash
# The whole `padsmith-cli convert` of a 48 kHz stereo kit instrument of 100 two-second samples,
# next to sox resampling the same files at very high quality (`sox IN.wav OUT.wav rate -v 44100`),
# one file after another and as many at a time as there are processors. Runs alternate
# (convert, sox, sox in parallel, convert, ...); the medians are printed, with the load average
# before and after, since the machine may be shared.
#   bash bench/convert_vs_sox.sh build-release/padsmith-cli [rounds]
set -euo pipefail
cli="$(realpath "$1")"
rounds="${2:-5}"
command -v sox > /dev/null || { echo "sox is missing (scripts/install-deps.sh installs it)"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/kit/samples"

# 100 noise hits of rising level, 2 s each, 48 kHz, stereo, 24 bit.
layers=""
for i in $(seq 1 100); do
    name="$(printf 'hit_%03d.wav' "$i")"
    level="$(awk -v i="$i" 'BEGIN { printf "%.2f", i / 100 }')"
    sox -n -r 48000 -c 2 -b 24 "$work/kit/samples/$name" synth 2 pinknoise fade q 0.002 2 1.9 vol "$level"
    layers+="<layer><filename>samples/$name</filename><min>0</min><max>$level</max><gain>1</gain><pitch>0</pitch></layer>"
done
cat > "$work/kit/drumkit.xml" << XML
<?xml version="1.0" encoding="UTF-8"?>
<drumkit_info><name>Bench</name><instrumentList>
<instrument><id>0</id><name>Snare</name>$layers</instrument>
</instrumentList></drumkit_info>
XML

now() { date +%s.%N; }
convert_once() {
    rm -rf "$work/out"; mkdir -p "$work/out"
    local t0; t0=$(now)
    "$cli" convert "$work/kit" -o "$work/out/snare.zkprj" > /dev/null
    awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.3f\n", b - a }'
}
sox_once() {
    rm -rf "$work/sox"; mkdir -p "$work/sox"
    local t0; t0=$(now)
    for f in "$work"/kit/samples/*.wav; do sox "$f" "$work/sox/$(basename "$f")" rate -v 44100; done
    awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.3f\n", b - a }'
}
sox_parallel_once() {
    rm -rf "$work/soxp"; mkdir -p "$work/soxp"
    local t0; t0=$(now)
    ls "$work"/kit/samples/*.wav | xargs -P "$(nproc)" -I{} sh -c 'sox "$1" "$2/$(basename "$1")" rate -v 44100' _ {} "$work/soxp"
    awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.3f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
convert_once > /dev/null # warm the disk cache
a=(); b=(); c=()
for r in $(seq 1 "$rounds"); do
    a+=("$(convert_once)"); b+=("$(sox_once)"); c+=("$(sox_parallel_once)")
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
ma=$(printf '%s\n' "${a[@]}" | median); mb=$(printf '%s\n' "${b[@]}" | median); mc=$(printf '%s\n' "${c[@]}" | median)
echo "padsmith-cli convert          : ${a[*]} s, median $ma s"
echo "sox rate -v, one at a time    : ${b[*]} s, median $mb s"
echo "sox rate -v, $(nproc) at a time      : ${c[*]} s, median $mc s"
awk -v a="$ma" -v b="$mb" -v c="$mc" 'BEGIN { printf "convert / sox: %.2f (one at a time), %.2f (parallel)\n", a / b, a / c }'
