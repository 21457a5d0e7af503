#!/usr/bin/env bash
# Installs what building and testing Brisquel needs on a Debian machine:
# the native and MinGW-w64 toolchains (64-bit and i686), Wine for the
# Windows tests (with its 32-bit half, from Debian's i386 architecture, for
# the x86 DLL's),
# GoogleTest sources, Google Benchmark, libyuv (the packing's speed
# reference), the libraries brq is built on (CLI11, nlohmann-json, stb),
# clang 14 with its sanitizer and libFuzzer runtimes, the static
# checkers, and valgrind (scripts/call_cost.sh). Prints one line per step;
# apt-get's output goes to build/setup.log and is shown only when a step
# fails. Does nothing when everything is there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

packages=(
    cmake make g++ binutils
    g++-mingw-w64-x86-64 mingw-w64 binutils-mingw-w64-x86-64
    g++-mingw-w64-i686 binutils-mingw-w64-i686
    wine wine64 wine32:i386
    googletest libgtest-dev libbenchmark-dev libyuv-dev
    libcli11-dev nlohmann-json3-dev libstb-dev
    clang-14 libclang-rt-14-dev llvm-14 clang-tidy-14 clang-tidy clang-format-14 cppcheck
    valgrind
)

# wine32 is an i386 package: dpkg must know that architecture first.
i386=0
dpkg --print-foreign-architectures | grep -qx i386 || i386=1

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && [ "$i386" -eq 0 ]; then
    echo "setup: all ${#packages[@]} packages present" >&2
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
if [ "$i386" -eq 1 ]; then
    step "adding the i386 architecture (32-bit Wine)" "${sudo[@]}" dpkg --add-architecture i386
fi
echo "setup: ${#missing[@]} of ${#packages[@]} packages missing: ${missing[*]}" >&2
step "updating the package lists" "${sudo[@]}" apt-get update
step "installing ${#missing[@]} packages" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y "${missing[@]}"
