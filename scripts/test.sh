#!/usr/bin/env bash
# Builds Brisquel for Linux and for Windows (MinGW-w64 cross build) and runs
# both test suites, the Windows one under Wine. Fails if either fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

# A Wine prefix is created on first use; do it once here, quietly, so that
# the first test does not pay for it inside its timeout.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine cmd /c exit >/dev/null 2>&1 || true

cmake --workflow --preset linux
cmake --workflow --preset windows
echo "Linux and Windows test suites passed."
