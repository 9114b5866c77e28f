#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test padsmith (run as root).
# clang-format checks the layout of the sources (scripts/checks/format.sh); flac and time serve
# the whole-kit benchmark (bench/whole_kit.sh); dpkg-dev, file (which CPack's Debian generator
# needs to find the libraries the programs link), desktop-file-utils, libxml2-utils,
# shared-mime-info, libglib2.0-bin (gio) and groff-base build and check the .deb
# (scripts/make-package.sh, scripts/checks/package.sh).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxcomposite-dev libgl-dev fonts-dejavu-core
    libsoxr-dev sox
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    xvfb xauth xdotool x11-utils imagemagick python3
    flac time
    dpkg-dev file desktop-file-utils libxml2-utils shared-mime-info libglib2.0-bin groff-base
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
