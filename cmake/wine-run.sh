#!/bin/sh
# Runs a Windows executable under Wine, quietly and without the optional
# .NET and HTML components that a fresh Wine prefix would offer to install.
#
# The prefix is the one the caller set in WINEPREFIX, or else the build
# tree's own (BRISQUEL_WINE_PREFIX, which the build gives its tests): a
# ~/.wine made by another Wine, or before its 32-bit support was installed,
# fails every program before it starts.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ -z "${WINEPREFIX:-}" ] && [ -n "${BRISQUEL_WINE_PREFIX:-}" ]; then
    export WINEPREFIX="$BRISQUEL_WINE_PREFIX"
fi
prefix="${WINEPREFIX:-$HOME/.wine}"

# Wine that cannot start a bare command prompt in the prefix cannot start
# anything, and the program's failure would not say why. That is tried
# once per prefix, which also makes a new prefix with Wine's background
# services' output on /dev/null; the note left in the prefix says it
# started.
if [ ! -e "$prefix/.wine-run-started" ]; then
    if ! wine cmd /c exit </dev/null >/dev/null 2>&1; then
        echo "wine-run.sh: Wine cannot start a program in the prefix $prefix ('wine cmd /c exit' fails); remove that prefix or set WINEPREFIX to another" >&2
        exit 1
    fi
    : >"$prefix/.wine-run-started"
fi
exec wine "$@"
