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

# One persistent wineserver serves every Windows test: without it a launch
# may start a server while the last one is still shutting down. Wine's
# background services start with the first program; starting them here,
# with their output on /dev/null, keeps them from holding a test's output
# open (CTest would wait for it). This also creates the Wine prefix once,
# outside any test's timeout. All of it is stopped on exit.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -p </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

cmake --workflow --preset linux
cmake --workflow --preset windows
cmake --workflow --preset asan
cmake --workflow --preset tsan
scripts/fuzz.sh
scripts/lint.sh
echo "Linux, Windows, sanitizer and fuzz runs and static checks passed."
