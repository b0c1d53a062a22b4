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
    # The characters' pattern writer (res/characters/moods.py) and its test.
    python3
    # The X11 desktop program: Qt 6 widgets, xcb with EWMH, ICCCM and Shape, SDL2 for sound.
    qt6-base-dev
    libxcb-ewmh-dev
    libxcb-icccm4-dev
    libxcb-shape0-dev
    libsdl2-dev
    # The session bus, through which the GNOME Shell extension and the KWin script report the
    # windows; the tests start a bus of their own.
    libdbus-1-dev
    dbus-daemon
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
    # xrandr: the tests' several logical monitors on one screen.
    x11-xserver-utils
    imagemagick
    fonts-ipafont-gothic
    fonts-ipafont-mincho
    # The Wayland backend and its tests: the client library, the standard protocols and their
    # scanner, Qt's Wayland platform for menus and dialogs; a headless sway, a terminal as the
    # target, screenshots, jq to read sway's answers and a virtual keyboard to type with.
    libwayland-dev
    wayland-protocols
    qt6-wayland
    sway
    foot
    grim
    jq
    wtype
    # The GNOME and KWin tests: a headless GNOME Shell (with Xwayland, which the mascot runs
    # through there, and gsettings to enable the extensions before the shell starts) and a
    # headless KWin, each on a bus of its own; GLib's tools to talk to them (gdbus), dbus-monitor
    # to watch the mascot's KWin script, GTK 3 windows from Debian's Python as native targets.
    gnome-shell
    xwayland
    kwin-wayland
    libglib2.0-bin
    dbus-bin
    python3-gi
    gir1.2-gtk-3.0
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
    # The Windows installer (CMake packs the zips) and the tests' look into the zips.
    nsis
    unzip
)

# Installed, for this purpose, is what dpkg has unpacked and configured: "installed", or only
# waiting for triggers ("triggers-pending", "triggers-awaited"), the state another package
# manager run leaves its packages in until it runs their triggers at its end. Their files are in
# place; asking apt for them again would only wait for that run.
is_installed() {
    local want flag state
    while read -r want flag state; do
        [[ $want =~ ^(install|hold)$ && $flag == ok && $state =~ ^(installed|triggers-pending|triggers-awaited)$ ]] &&
            return 0
    done < <(dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null)
    return 1
}

missing=()
for pkg in "${packages[@]}"; do
    is_installed "$pkg" || missing+=("$pkg")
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

# Another package manager run (unattended upgrades, a second setup) holds the package manager's
# locks for minutes. apt-get waits for dpkg's lock with DPkg::Lock::Timeout; `apt-get update`
# takes the package lists' lock, which that option does not cover, so a run that could not get a
# lock is tried again until the same deadline (SETUP_LOCK_WAIT seconds, SETUP_LOCK_RETRY between
# tries).
lock_wait=${SETUP_LOCK_WAIT:-600}
deadline=$((SECONDS + lock_wait))
apt_get() {
    local status errors waiting=0
    errors=$(mktemp)
    while true; do
        status=0
        "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) "$@" \
            2>"$errors" || status=$?
        if ((status != 0)) && grep -qE 'Could not get lock|Unable to lock|Unable to acquire' "$errors" &&
            ((SECONDS < deadline)); then
            # Said once, with apt-get's words on who holds the lock.
            if ((!waiting)); then
                cat "$errors" >&2
                echo "setup: another package manager run holds its lock; waiting up to $((deadline - SECONDS)) s" >&2
                waiting=1
            fi
            sleep "${SETUP_LOCK_RETRY:-5}"
            continue
        fi
        cat "$errors" >&2
        rm -f "$errors"
        return "$status"
    done
}
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
