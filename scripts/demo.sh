#!/usr/bin/env bash
# Builds Brisquel and brq for Linux and runs `brq demo` against the
# simulated camera library: the host's whole road through the library, in
# a readable report, and a PNG of packed pixels in build/demo/.
# Arguments go to brq, e.g. `scripts/demo.sh --json` or `--capacity 2`.
# Put another library with the same VTR_ functions first on
# LD_LIBRARY_PATH to run the same demo against it.
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
source scripts/steps.sh

scripts/setup.sh
step "configuring (build/linux)" cmake --preset linux
step "building Brisquel and brq" cmake --build --preset linux --target brq
mkdir -p build/demo
exec build/linux/bin/brq demo --out build/demo "$@"
