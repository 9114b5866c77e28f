#!/usr/bin/env bash
# Whole-command speed and peak memory of `padsmith-cli export` and `import` against the
# reference codec on the same audio: `flac -0` on the kit's WAV files and `flac -d` on the
# FLAC files made from them.
#
# The kit is generated deterministically into a temporary folder (300 synthetic stereo 24-bit
# 2-second hits by default) and arranged into a Snare project with `padsmith-cli build`.
# Each command pair runs A B A B ... (ours, then flac), PAIRS times; the table gives the
# medians of the wall-clock times, their ratio, and the medians of the peak resident memory
# reported by /usr/bin/time -v.
#
# Usage: bench/whole_kit.sh [PATH/TO/padsmith-cli]
#   Without an argument the script configures and builds a Release padsmith-cli in
#   build-release/ beside the sources (figures from other build types mean little).
#   Environment: HITS (300), SECONDS_PER_HIT (2), PAIRS (5), KEEP=1 keeps the folder.
# Needs: flac, /usr/bin/time, a C++ compiler (scripts/install-deps.sh installs them).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
hits=${HITS:-300}
seconds=${SECONDS_PER_HIT:-2}
pairs=${PAIRS:-5}

for tool in flac /usr/bin/time c++; do
    command -v "$tool" >/dev/null || { echo "whole_kit.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

if [ $# -ge 1 ]; then
    cli="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
else
    export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true
    cmake -S "$here" -B "$here/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPADSMITH_TESTS=OFF >/dev/null
    cmake --build "$here/build-release" --target padsmith-cli >/dev/null
    cli="$here/build-release/padsmith-cli"
fi
[ -x "$cli" ] || { echo "whole_kit.sh: no padsmith-cli at $cli" >&2; exit 1; }

work="$(mktemp -d)"
if [ "${KEEP:-0}" = 1 ]; then
    echo "kit folder: $work"
else
    trap 'rm -rf "$work"' EXIT
fi
cd "$work"

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
c++ -O2 -o make_hits "$here/bench/whole_kit/make_hits.cpp"
mkdir hits
./make_hits hits "$hits" "$seconds"
"$cli" build --type Snare --name "Bench Kit" --library "Bench" -o kit.zkprj hits/*.wav >/dev/null

# Inputs of the decoding commands, and one untimed run of every command to warm the caches.
"$cli" export kit.zkprj kit.zkb >/dev/null
mkdir flac
flac -0 --totally-silent -f --output-prefix=flac/ hits/*.wav
mkdir imported decoded
"$cli" import kit.zkb imported/kit.zkprj >/dev/null
flac -d --totally-silent -f --output-prefix=decoded/ flac/*.flac

# Runs a command under /usr/bin/time -v; appends "microseconds kilobytes cpu-seconds" to the
# named log (the processor time is user plus system time, less sensitive to other load).
measure() {
    local log=$1
    shift
    local start end
    start=$(date +%s%N)
    /usr/bin/time -v -o time.txt "$@" >/dev/null
    end=$(date +%s%N)
    local kb
    kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
    local cpu
    cpu=$(awk -F': ' '/User time \(seconds\)|System time \(seconds\)/ { t += $2 } END { printf "%.2f", t }' time.txt)
    echo "$(( (end - start) / 1000 )) $kb $cpu" >> "$log"
}

fresh() { rm -rf "$@"; mkdir "$@"; }

for _ in $(seq "$pairs"); do
    rm -f out.zkb
    measure ours_export.log "$cli" export kit.zkprj out.zkb
    fresh flac_out
    measure flac_encode.log flac -0 --totally-silent -f --output-prefix=flac_out/ hits/*.wav

    fresh imported
    measure ours_import.log "$cli" import kit.zkb imported/kit.zkprj
    fresh decoded
    measure flac_decode.log flac -d --totally-silent -f --output-prefix=decoded/ flac/*.flac
done
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

# What the tool holds before any sample: an empty project (its cells are allocated up front).
cat > empty.zkprj <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<ZelkoInstPrj m_dispInstName="Bench Kit" m_dispLibName="Bench" version="1" articulations_count="0" instrumentType="Snare" m_customImagePath=""/>
XML
/usr/bin/time -v -o time.txt "$cli" export empty.zkprj empty.zkb >/dev/null 2>&1 || true
empty_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)

cmp -s kit.zkb out.zkb || { echo "whole_kit.sh: two exports of the same project differ" >&2; exit 1; }

# Median of column N of a log.
median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

wav_bytes=$(cat hits/*.wav | wc -c)
float_bytes=$(awk -v h="$hits" -v s="$seconds" 'BEGIN { printf "%d", h * int(s * 44100) * 2 * 4 }')

row() {
    local label=$1 ours=$2 peer=$3
    awk -v label="$label" \
        -v ot="$(median "$ours" 1)" -v pt="$(median "$peer" 1)" \
        -v om="$(median "$ours" 2)" -v pm="$(median "$peer" 2)" -v fb="$float_bytes" \
        'BEGIN { printf "| %s | %.3f s | %.3f s | %.2f× the time | %.0f MB / %.0f MB (%.2f× the samples as floats) |\n",
                 label, ot / 1e6, pt / 1e6, ot / pt, om * 1024 / 1e6, pm * 1024 / 1e6, om * 1024 / fb }'
}

echo
echo "Kit: $hits synthetic stereo 24-bit ${seconds}-second hits, $(awk -v b="$wav_bytes" 'BEGIN { printf "%.0f", b / 1e6 }') MB of WAV," \
     "$(awk -v b="$float_bytes" 'BEGIN { printf "%.0f", b / 1e6 }') MB as floats; kit.zkb $(awk -v b="$(stat -c %s kit.zkb)" 'BEGIN { printf "%.0f", b / 1e6 }') MB."
echo "Machine: $(nproc) cores; load average $load_before before, $load_after after. Medians of $pairs pairs run A B A B ..."
echo
echo "| command | ours | FLAC on the same audio | ratio | peak memory ours / FLAC |"
echo "|---|---|---|---|---|"
row '`padsmith-cli export kit.zkprj kit.zkb` vs `flac -0` on the WAVs' ours_export.log flac_encode.log
row '`padsmith-cli import kit.zkb out/kit.zkprj` vs `flac -d` on the FLAC files' ours_import.log flac_decode.log
awk -v oe="$(median ours_export.log 3)" -v fe="$(median flac_encode.log 3)" -v oi="$(median ours_import.log 3)" -v fi="$(median flac_decode.log 3)" \
    'BEGIN { printf "\nProcessor time (user + system, medians): export %.2f s vs %.2f s (%.2f×), import %.2f s vs %.2f s (%.2f×).\n",
             oe, fe, oe / fe, oi, fi, oi / fi }'
fastest() { cut -d' ' -f1 "$1" | sort -n | head -1; }
awk -v oe="$(fastest ours_export.log)" -v fe="$(fastest flac_encode.log)" -v oi="$(fastest ours_import.log)" -v fi="$(fastest flac_decode.log)" \
    'BEGIN { printf "\nFastest runs (the least disturbed by other work on the machine): export %.3f s vs %.3f s (%.2f×), import %.3f s vs %.3f s (%.2f×).\n",
             oe / 1e6, fe / 1e6, oe / fe, oi / 1e6, fi / 1e6, oi / fi }'
echo
awk -v e="$empty_kb" -v x="$(median ours_export.log 2)" -v i="$(median ours_import.log 2)" -v fb="$float_bytes" \
    'BEGIN { printf "The tool with an empty project peaks at %.0f MB (its cells are allocated up front); above that, export holds %.0f MB (%.2f× the samples as floats) and import %.0f MB (%.2f×).\n",
             e * 1024 / 1e6, (x - e) * 1024 / 1e6, (x - e) * 1024 / fb, (i - e) * 1024 / 1e6, (i - e) * 1024 / fb }'
