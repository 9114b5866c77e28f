#!/usr/bin/env bash
# The sources keep one layout, the one .clang-format describes (Debian 12's clang-format 14).
# Fails naming every C++ file that clang-format would change; `clang-format -i FILE` mends it.
# Needs no build.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$here"

if ! command -v clang-format > /dev/null; then
    echo "format: clang-format is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

mapfile -t files < <(git ls-files '*.cpp' '*.h')
status=0
for file in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$file" > /dev/null 2>&1; then
        echo "format: $file is not laid out as .clang-format asks (run: clang-format -i $file)" >&2
        status=1
    fi
done

if [ $status -eq 0 ]; then
    echo "format: all ${#files[@]} C++ files are laid out as .clang-format asks ($(clang-format --version | sed 's/^.*version //'))"
fi
exit $status
