#!/usr/bin/env bash
# Builds the Windows programs: mascot.exe (and mascot-<tag>.exe) for 32-bit Windows (i686), the
# release, and the same source for x86_64, which the tests run under Wine. The host's kqtool
# packs the characters and makes the icons; it is built first. What a Windows user downloads,
# a zip and an installer per architecture (programs/win32/Package.cmake), ends up in
# build/windows-packages.
#   scripts/build-windows.sh [i686|x86_64]...   (both when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."

targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(i686 x86_64)
fi
jobs=${MASCOT_JOBS:-$(nproc)}

host=build/windows-host
cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release -DMASCOT_BUILD_TESTS=OFF -DMASCOT_BUILD_LINUX=OFF >/dev/null
cmake --build "$host" -j "$jobs" --target kqtool mascot_sound_synth

packages=build/windows-packages
mkdir -p "$packages"
for arch in "${targets[@]}"; do
    case "$arch" in
        i686 | x86_64) ;;
        *) echo "build-windows.sh: unknown target '$arch' (i686 or x86_64)" >&2; exit 64 ;;
    esac
    out=build/windows-$arch
    cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DMASCOT_BUILD_TESTS=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-$arch.cmake" \
        -DMASCOT_HOST_TOOLS="$PWD/$host/MascotHostTools.cmake" >/dev/null
    cmake --build "$out" -j "$jobs"
    echo "build-windows.sh: $arch programs in $out/bin:"
    ls -1 "$out"/bin/*.exe | sed 's/^/  /'
    cp "$out"/packages/* "$packages"/
done
command -v makensis >/dev/null || echo "build-windows.sh: makensis is missing, so there are no installers (scripts/setup.sh installs nsis)" >&2
echo "build-windows.sh: what a Windows user downloads, in $packages:"
ls -1 "$packages" | sed 's/^/  /'
