#!/usr/bin/env bash
# The build lists its source files by name (no globbing), so a new file is built only once it
# is listed. Fails on any .cpp file of the tree that no CMakeLists.txt of its folder or of a
# folder above it names (by its path from that CMakeLists.txt). Needs no build.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"

status=0
files=0
while IFS= read -r file; do
    files=$((files + 1))
    rel="${file#"$here"/}"
    dir="$(dirname "$file")"
    listed=0
    while :; do
        if [ -f "$dir/CMakeLists.txt" ]; then
            name="${file#"$dir"/}"
            if grep -qE "(^|[[:space:]\"(])${name//./\\.}([[:space:]\")]|$)" "$dir/CMakeLists.txt"; then
                listed=1
                break
            fi
        fi
        [ "$dir" = "$here" ] && break
        dir="$(dirname "$dir")"
    done
    if [ $listed -eq 0 ]; then
        echo "listed-sources: $rel is not named in any CMakeLists.txt, so nothing builds it" >&2
        status=1
    fi
done < <(cd "$here" && find . -path ./.git -prune -o -path './build*' -prune -o -type f -name '*.cpp' -print \
             | sed "s|^\./|$here/|" | sort)

if [ $status -eq 0 ]; then
    echo "listed-sources: all $files source files are listed in the build"
fi
exit $status
