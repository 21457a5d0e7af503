#!/usr/bin/env bash
# Builds Brisquel for Linux and for Windows (MinGW-w64 cross build) and runs
# both test suites, the Windows one under Wine; then the whole Linux suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, the thread
# stress under ThreadSanitizer, a short run of every fuzz target, and the
# static checks of src/ and include/. Fails if any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

# Builds use every core unless the caller says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# A Wine prefix is created on first use; do it once here, quietly, so that
# the first test does not pay for it inside its timeout. One persistent
# wineserver serves every Windows test: without it each launch may start a
# server while the last one is still shutting down. It is stopped on exit.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine cmd /c exit >/dev/null 2>&1 || true
wineserver -p </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

cmake --workflow --preset linux
cmake --workflow --preset windows
cmake --workflow --preset asan
cmake --workflow --preset tsan
scripts/fuzz.sh
scripts/lint.sh
echo "Linux, Windows, sanitizer and fuzz runs and static checks passed."
