#!/usr/bin/env bash
# Builds the Debian package (scripts/make-package.sh) and checks it without installing it: the
# files it holds and the dependencies it declares, the desktop entry (desktop-file-validate), the
# MIME file (xmllint, then a private MIME database that must tell projects and instrument files
# by their names and by their contents), the man pages (groff), and the programs unpacked into a
# temporary root: padsmith --version without a display, padsmith-cli --version, and a project
# built, exported and verified by the unpacked padsmith-cli.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
started=$SECONDS

status=0
fail() {
    echo "package: $1" >&2
    status=1
}

deb="$(bash "$here/scripts/make-package.sh" | tail -1)"
if [ ! -f "$deb" ]; then
    echo "package: the package could not be built" >&2
    exit 1
fi
built=$((SECONDS - started))
version="$(dpkg-deb -f "$deb" Version)"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT

# 1. The files.
listing="$(dpkg-deb -c "$deb" | awk '{ print $6 }')"
for file in usr/bin/padsmith usr/bin/padsmith-cli usr/share/applications/padsmith.desktop \
    usr/share/icons/hicolor/scalable/apps/padsmith.svg usr/share/icons/hicolor/256x256/apps/padsmith.png \
    usr/share/mime/packages/padsmith.xml usr/share/man/man1/padsmith.1 usr/share/man/man1/padsmith-cli.1; do
    grep -qx "./$file" <<<"$listing" || fail "$file is missing from $(basename "$deb")"
done

# 2. The dependencies, from the libraries linked and those opened by name.
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libc6 libstdc++6 libasound2 libsoxr0 libx11-6 libfreetype6 libxext6 libxrandr2; do
    [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] || fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$root/install" || fail "dpkg-deb cannot unpack $(basename "$deb")"
usr="$root/install/usr"

# 3. Desktop entry, icon and MIME file.
desktop-file-validate "$usr/share/applications/padsmith.desktop" || fail "desktop-file-validate refuses padsmith.desktop"
xmllint --noout "$usr/share/mime/packages/padsmith.xml" || fail "xmllint refuses padsmith.xml"
xmllint --noout "$usr/share/icons/hicolor/scalable/apps/padsmith.svg" || fail "xmllint refuses padsmith.svg"
[ "$(identify -format '%wx%h %m' "$usr/share/icons/hicolor/256x256/apps/padsmith.png" 2>/dev/null)" = "256x256 PNG" ] \
    || fail "padsmith.png is not a 256 x 256 PNG"

# 4. Man pages: groff reads them without a warning.
for page in padsmith padsmith-cli; do
    warnings="$(groff -man -ww -z "$usr/share/man/man1/$page.1" 2>&1)"
    [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
    grep -q "^\.SH NAME" "$usr/share/man/man1/$page.1" || fail "$page.1 has no NAME section"
done

# 5. The unpacked programs.
[ "$(env -u DISPLAY "$usr/bin/padsmith" --version)" = "padsmith $version" ] || fail "padsmith --version does not say $version"
[ "$("$usr/bin/padsmith-cli" --version)" = "padsmith-cli $version" ] || fail "padsmith-cli --version does not say $version"

work="$root/work"
mkdir -p "$work"
python3 - "$work" <<'PY' || fail "the test samples could not be written"
import math, struct, sys, wave
for i, peak in enumerate((0.3, 0.8)):
    with wave.open("%s/hit%d.wav" % (sys.argv[1], i), "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<h", int(32767 * peak * math.exp(-n / 2000.0) * math.sin(n * 0.3)))
                               for n in range(8820)))
PY
cli="$usr/bin/padsmith-cli"
"$cli" build --type Snare --name "Package Snare" --library Checks -o "$work/kit.zkprj" "$work"/hit*.wav >/dev/null \
    && "$cli" export "$work/kit.zkprj" "$work/kit.zkb" >/dev/null \
    && "$cli" verify "$work/kit.zkb" >/dev/null || fail "the unpacked padsmith-cli cannot build, export and verify a project"

# The desktop's MIME database, made from the package's file beside the common one: both types
# are known by their names and, under a name that says nothing, by their contents.
mime="$root/data/mime"
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$usr/share/mime/packages/padsmith.xml" "$mime/packages/"
update-mime-database "$mime" >/dev/null 2>&1 || fail "update-mime-database refuses padsmith.xml"
cp "$work/kit.zkprj" "$work/project-by-content"
cp "$work/kit.zkb" "$work/instrument-by-content"
for pair in kit.zkprj:application/x-zelko-project project-by-content:application/x-zelko-project \
    kit.zkb:application/x-zelko-instrument instrument-by-content:application/x-zelko-instrument; do
    file="${pair%%:*}"
    expected="${pair#*:}"
    got="$(XDG_DATA_HOME="$root/none" XDG_DATA_DIRS="$root/data" gio info -a standard::content-type "$work/$file" 2>/dev/null \
           | sed -n 's/^ *standard::content-type: //p')"
    [ "$got" = "$expected" ] || fail "the MIME database takes $file for \"$got\", not $expected"
done

if [ $status -eq 0 ]; then
    echo "package: $(basename "$deb") holds and runs what it should (built in ${built} s, checked in $((SECONDS - started - built)) s)"
fi
exit $status
