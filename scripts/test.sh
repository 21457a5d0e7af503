#!/usr/bin/env bash
# Builds Brisquel for Linux and for Windows (MinGW-w64 cross builds, the
# 64-bit DLL and the x86 one for 32-bit LabVIEW) and runs the test suites,
# the Windows ones under Wine; builds each DLL once more as
# a packager would (Release) and checks its exports, imports, static data
# and package, so that its surface does not hang on the optimiser's
# choices; then the whole Linux suite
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
# outside any test's timeout. All of it is stopped on exit. The prefix is
# the Windows build tree's own, as the tests use it (cmake/wine-run.sh),
# and serves the x86 suite too (a prefix runs 32- and 64-bit programs),
# unless the caller chose one: a ~/.wine made before Wine's 32-bit support
# was installed fails every program.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="${WINEPREFIX:-$PWD/build/windows/wine-prefix}"
mkdir -p "$(dirname "$WINEPREFIX")"
wineserver -p </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
if ! wine cmd /c exit </dev/null >/dev/null 2>&1; then
    echo "test.sh: Wine cannot start a program in the prefix $WINEPREFIX ('wine cmd /c exit' fails); remove that prefix or set WINEPREFIX to another" >&2
    exit 1
fi

cmake --workflow --preset linux
cmake --workflow --preset windows
cmake --workflow --preset windows-x86
cmake --workflow --preset windows-release
cmake --workflow --preset windows-x86-release
cmake --workflow --preset asan
cmake --workflow --preset tsan
scripts/fuzz.sh
scripts/lint.sh
echo "Linux, Windows, sanitizer and fuzz runs and static checks passed."
