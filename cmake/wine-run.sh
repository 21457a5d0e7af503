#!/bin/sh
# Runs a Windows executable under Wine, quietly and without the optional
# .NET and HTML components that a fresh Wine prefix would offer to install.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
