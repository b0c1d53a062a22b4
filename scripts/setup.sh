#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, when it is missing.
# Non-interactive and idempotent; run as root (or with sudo available) on Debian 12.
set -euo pipefail

packages=(
    build-essential
    cmake
    pkg-config
    git
    googletest
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    libpng-dev
    clang-14
    libclang-rt-14-dev
    ccache
    # The X11 desktop program: Qt 6 widgets, xcb with EWMH, ICCCM and Shape, SDL2 for sound.
    qt6-base-dev
    libxcb-ewmh-dev
    libxcb-icccm4-dev
    libxcb-shape0-dev
    libsdl2-dev
    # The desktop tests' window watcher sees drawing through the DAMAGE extension.
    libxcb-damage0-dev
    # The desktop tests: a virtual X server, a window manager, a taskbar, tools that look from
    # outside, screenshots, and fonts for the Japanese texts.
    xvfb
    openbox
    tint2
    xdotool
    wmctrl
    x11-utils
    x11-apps
    imagemagick
    fonts-ipafont-gothic
    fonts-ipafont-mincho
    # Installing and packaging: the validators of menu entries, metainfo, manual pages and
    # Debian packages, and what CPack's package builder runs.
    desktop-file-utils
    appstream
    man-db
    dpkg-dev
    fakeroot
    file
    lintian
    # The Windows program, cross-built with mingw-w64 and tested under Wine (64-bit Wine only:
    # the 32-bit wine32:i386 breaks the wine wrapper on these machines).
    g++-mingw-w64-i686
    g++-mingw-w64-x86-64
    binutils-mingw-w64
    wine
    wine64
)

missing=()
for pkg in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
