#!/usr/bin/env bash
# Speed of RGB24 -> RGB32 packing in both Windows DLLs, x64 and x86, under
# Wine: builds rgb_pack_timing with the windows and windows-x86 presets
# (configuring them first if they are not yet), then runs each build's
# program in turn, never both at once, and prints its table. The ratios are
# to the plain loop measured in the same run; the absolute times are Wine's
# and this machine's.
#
#   scripts/rgb_speed_wine.sh          # build with -j6
#   JOBS=12 scripts/rgb_speed_wine.sh
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# One prefix for both: a 64-bit prefix runs the x86 programs as well.
export WINEPREFIX="${WINEPREFIX:-$PWD/build/windows/wine-prefix}"

presets=(windows windows-x86)
for preset in "${presets[@]}"; do
    if [ ! -f "build/$preset/CMakeCache.txt" ]; then
        cmake --preset "$preset" >/dev/null
    fi
    cmake --build "build/$preset" -j"${JOBS:-6}" --target rgb_pack_timing >/dev/null
done

for preset in "${presets[@]}"; do
    echo "== $preset"
    cmake/wine-run.sh "build/$preset/bin/rgb_pack_timing.exe"
    echo
done
