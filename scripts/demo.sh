#!/usr/bin/env bash
# Builds Brisquel for Linux and runs the demo against the simulated camera
# library: enumerate, open, query and pack a frame, as a LabVIEW host would.
# Put another library with the same VTR_ functions first on
# LD_LIBRARY_PATH to run the same demo against it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target brisquel_demo
build/linux/bin/brisquel_demo "$@"
