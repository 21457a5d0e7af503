# One line per step; a step's long output goes to a log file and is shown
# only when the step fails. Source this file, then: step "what" command...
# The lines go to stderr, so that a script's stdout stays the program's
# (`scripts/demo.sh --json` prints nothing but the JSON document there).
steps_log="${steps_log:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/setup.log}"
mkdir -p "$(dirname "$steps_log")"

step() {
    local what="$1"
    shift
    local out
    out="$(mktemp)"
    printf '%s ... ' "$what" >&2
    if "$@" >"$out" 2>&1; then
        echo "ok" >&2
        cat "$out" >>"$steps_log"
        rm -f "$out"
    else
        local rc=$?
        echo "FAILED (status $rc)" >&2
        cat "$out" >>"$steps_log"
        echo "---- output of: $* (also in $steps_log) ----" >&2
        tail -n 60 "$out" >&2
        rm -f "$out"
        exit "$rc"
    fi
}
