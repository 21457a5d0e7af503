#!/usr/bin/env bash
# Installs what building and testing Brisquel needs on a Debian machine:
# the native and MinGW-w64 toolchains, Wine for the Windows tests,
# GoogleTest sources, Google Benchmark and libyuv (the packing's speed
# reference), clang 14 with its sanitizer and libFuzzer runtimes, and the
# static checkers. Does nothing when everything is already there.
set -euo pipefail

packages=(
    cmake make g++ binutils
    g++-mingw-w64-x86-64 mingw-w64 binutils-mingw-w64-x86-64
    wine wine64
    googletest libgtest-dev libbenchmark-dev libyuv-dev
    clang-14 libclang-rt-14-dev llvm-14 clang-tidy-14 clang-tidy cppcheck
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
