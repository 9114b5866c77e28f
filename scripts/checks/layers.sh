#!/usr/bin/env bash
# Checks every include line of the product code against the layer order in cmake/layers.txt:
# a folder's code may include headers of its own folder and of the folders below it, nothing
# else. Also fails on a folder of code that has no place in the order. Tests, benchmarks and
# fuzz harnesses may include anything. Needs no build.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
order="$here/cmake/layers.txt"
free=" tests bench fuzz "

declare -A reach # folder -> the folders its code may include, itself first
layers=()
while IFS= read -r line || [ -n "$line" ]; do
    line="${line%%#*}"
    [[ "$line" =~ ^[[:space:]]*$ ]] && continue
    if [[ ! "$line" =~ ^[[:space:]]*([A-Za-z0-9_]+)[[:space:]]*:(.*)$ ]]; then
        echo "layers: cmake/layers.txt: cannot read the line \"$line\"" >&2
        exit 1
    fi
    name="${BASH_REMATCH[1]}"
    folders="$name"
    for below in ${BASH_REMATCH[2]}; do
        if [ -z "${reach[$below]+set}" ]; then
            echo "layers: cmake/layers.txt: $name names $below, which no earlier line defines" >&2
            exit 1
        fi
        folders+=" ${reach[$below]}"
    done
    reach[$name]="$(tr ' ' '\n' <<<"$folders" | awk 'NF && !seen[$0]++' | tr '\n' ' ')"
    layers+=("$name")
done <"$order"

status=0
fail() {
    echo "$1" >&2
    status=1
}

# Every top-level folder with code is a layer or one of the free folders.
for dir in "$here"/*/; do
    folder="$(basename "$dir")"
    case "$folder" in build* | cmake | scripts | resources) continue ;; esac
    [[ "$free" == *" $folder "* ]] && continue
    [ -n "${reach[$folder]+set}" ] && continue
    if [ -n "$(find "$dir" -name '*.h' -o -name '*.cpp' | head -1)" ]; then
        fail "layers: $folder/ holds code but has no place in cmake/layers.txt"
    fi
done

files=0
includeLine='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]*)[">]'
for layer in "${layers[@]}"; do
    [ -d "$here/$layer" ] || continue
    allowed=" ${reach[$layer]}"
    listed="$(sed 's/ *$//; s/ /, /g' <<<"${reach[$layer]}")"
    while IFS= read -r file; do
        files=$((files + 1))
        rel="${file#"$here"/}"
        while IFS=: read -r number text; do
            [[ "$text" =~ $includeLine ]] || continue
            quote="${BASH_REMATCH[1]}"
            target="${BASH_REMATCH[2]}"
            if [[ "$target" == ../* || "$target" == */../* ]]; then
                fail "$rel:$number: #include \"$target\" climbs out of its folder; name the folder instead ($layer/ may include $listed)"
                continue
            fi
            [[ "$target" == */* ]] || continue
            first="${target%%/*}"
            # <juce_core/juce_core.h> and the like are outside the tree.
            if [ "$quote" = "<" ] && [ -z "${reach[$first]+set}" ] && [[ "$free" != *" $first "* ]]; then
                continue
            fi
            if [[ "$allowed" != *" $first "* ]]; then
                fail "$rel:$number: #include \"$target\" goes against the layer order: $layer/ may include only $listed"
            fi
        done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
    done < <(find "$here/$layer" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done

if [ $status -eq 0 ]; then
    echo "layers: $files files of ${#layers[@]} folders include only what the layer order allows"
fi
exit $status
