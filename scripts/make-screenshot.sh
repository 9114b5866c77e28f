#!/usr/bin/env bash
# Remakes docs/screenshot.png, the editor as the README shows it, from the real window: writes
# eight snare hits, builds a project of them with padsmith-cli, opens it with `padsmith FILE` on a
# private Xvfb (the browser showing the hits' folder) and captures the window with ImageMagick.
# Run it again whenever the editor's look changes, and commit the picture.
#
#   bash scripts/make-screenshot.sh [BUILD_DIR]     (default build/, built here if needed)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" 2>/dev/null && pwd || true)"
output="$here/docs/screenshot.png"
title="Zelko Instrument Editor 1.0.6"

# The capture needs a display of its own: a desktop's windows could cover the editor's.
if [ -z "${PADSMITH_SCREENSHOT_ON_DISPLAY:-}" ]; then
    if [ -z "$build" ]; then
        BUILD_DIR="$here/build" "$here/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo
        build="$here/build"
    else
        cmake --build "$build" --target padsmith padsmith-cli
    fi
    exec env -u DISPLAY PADSMITH_SCREENSHOT_ON_DISPLAY=1 "$here/scripts/with-display.sh" bash "$0" "$build"
fi

work="$(mktemp -d /tmp/drums.XXXX)"
editor=""
cleanup() {
    [ -n "$editor" ] && kill "$editor" 2>/dev/null && wait "$editor" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Eight decaying noise hits, from soft to loud.
mkdir -p "$work/Snare hits" "$work/kits" "$work/home/qrv_padsmith2"
python3 - "$work/Snare hits" <<'PY'
import math, random, struct, sys, wave
for i in range(8):
    rng = random.Random(i + 1)
    peak = 0.08 * 1.4 ** i
    frames = b"".join(struct.pack("<h", int(32767 * min(1.0, peak * math.exp(-n / 3500.0) * (rng.random() * 2 - 1))))
                      for n in range(22050))
    with wave.open("%s/Snare %d.wav" % (sys.argv[1], i + 1), "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100); w.writeframes(frames)
PY
"$build/padsmith-cli" build --type Snare --name "Studio Snare" --library "My Kits" --layers 4 --round-robins 2 \
    -o "$work/kits/studio snare.zkprj" "$work/Snare hits"/*.wav

# The sample browser starts in the hits' folder.
cat >"$work/home/qrv_padsmith2/qrv_padsmith2.ini" <<INI
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="last_browser_path" val="$work/Snare hits"/>
</PROPERTIES>
INI

HOME="$work/home" "$build/padsmith" "$work/kits/studio snare.zkprj" >/dev/null 2>&1 &
editor=$!

window=""
for _ in $(seq 1 100); do
    window="$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | tail -1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "make-screenshot: the editor's window did not open" >&2; exit 1; }
# The framework may replace the first window it maps; the project loads once the window is up.
sleep 2
window="$(xdotool search --onlyvisible --name "^$title\$" | tail -1)"

mkdir -p "$(dirname "$output")"
import -window "$window" -define png:exclude-chunks=date,time "PNG24:$output"
echo "make-screenshot: $output ($(identify -format '%w x %h' "$output"))"
