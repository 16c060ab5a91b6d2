#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, when missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
    juce-modules-source
    libpng-dev libjpeg-dev zlib1g-dev libcurl4-openssl-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libsystemd-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 dbus-daemon xvfb xdotool imagemagick x11-utils x11-xserver-utils fonts-dejavu-core
    groff-base man-db dpkg-dev file desktop-file-utils appstream lintian strace
)

. "$(dirname "$0")/environment.sh"
install_missing_packages "${packages[@]}"
