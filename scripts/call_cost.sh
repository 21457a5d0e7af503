#!/usr/bin/env bash
# Instructions the adapter itself executes per call of a few exports,
# counted by callgrind in the steady state. Builds call_cost and
# call_cost_guarded and call_cost_resizing (the same program as a host whose
# memory manager answers sizes alone, and as one that resizes) with
# the Linux preset, then runs each case with N and with 2N calls:
#
#   per call = ((export, 2N) - (export, N) - ((library, 2N) - (library, N))) / N
#
# where "export" is everything executed inside the export and "library" is
# everything inside the camera library's function(s) it calls. Each count
# is the total of a run collected only inside that function
# (--toggle-collect with its exact symbol name), so inlined code is never
# split from the function it belongs to. The difference of two runs leaves
# out setup, lazy binding and every other first-call cost. The enumeration
# is divided further by its 256 devices. The memory manager's share
# (DSGetHandleSize, and DSCheckHandle where the host resizes, counted the
# same way) is part of the adapter's figure
# and shown beside it.
#
#   scripts/call_cost.sh          # N = 200
#   scripts/call_cost.sh 1000     # another N
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

calls="${1:-200}"
if ! [[ "$calls" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/call_cost.sh [CALLS]" >&2
    exit 2
fi

if [ ! -f build/linux/CMakeCache.txt ]; then
    cmake --preset linux >/dev/null
fi
cmake --build --preset linux --target call_cost call_cost_guarded call_cost_resizing >/dev/null
bin=build/linux/bin

# case, export, the library function(s) it calls, units the cost divides into
cases=(
    "access BRQ_IsDeviceAccessible VTR_IsDeviceAccessible 1"
    "enum BRQ_EnumDevicesNew VTR_EnumDevices 256"
    "save BRQ_SaveImage VTR_SaveImageEx 1"
)

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Instructions executed inside `symbol` in a run of `program case count`.
inside() {
    local program="$1" name="$2" count="$3" symbol="$4"
    local out="$scratch/$program.$name.$count.$symbol"
    if ! valgrind --tool=callgrind --toggle-collect="$symbol" --callgrind-out-file="$out" \
        "$bin/$program" "$name" "$count" >"$out.log" 2>&1; then
        cat "$out.log" >&2
        echo "call_cost: $program $name $count failed under callgrind" >&2
        exit 1
    fi
    awk '$1 == "totals:" { print $2; found = 1 } END { exit !found }' "$out"
}

# Instructions that N more calls execute inside `symbol`.
steady() {
    local program="$1" name="$2" symbol="$3"
    local once twice
    once="$(inside "$program" "$name" "$calls" "$symbol")"
    twice="$(inside "$program" "$name" $((2 * calls)) "$symbol")"
    echo $((twice - once))
}

per_call() {  # instructions, units
    awk -v n="$1" -v d="$(($2 * calls))" 'BEGIN { printf "%.0f", n / d }'
}

echo "Instructions per call (enum: per device of 256), steady state over $calls more calls"
row() { printf '%-7s %-15s %-23s %7s %8s %8s %16s\n' "$@"; }
row case "memory manager" export whole library adapter "memory manager"
for program in call_cost call_cost_guarded call_cost_resizing; do
    manager=none
    [ "$program" = call_cost_guarded ] && manager=size-only
    [ "$program" = call_cost_resizing ] && manager=resizing
    for entry in "${cases[@]}"; do
        read -r name export libraries units <<<"$entry"
        total="$(steady "$program" "$name" "$export")"
        if [ "$total" -le 0 ]; then
            echo "call_cost: nothing counted inside $export: is the symbol's name right?" >&2
            exit 1
        fi
        library=0
        for function in ${libraries//,/ }; do
            own="$(steady "$program" "$name" "$function")"
            if [ "$own" -le 0 ]; then
                echo "call_cost: nothing counted inside $function: did $export call it?" >&2
                exit 1
            fi
            library=$((library + own))
        done
        manager_share=-
        if [ "$manager" != none ]; then
            manager_share="$(steady "$program" "$name" DSGetHandleSize)"
            if [ "$manager" = resizing ]; then
                manager_share=$((manager_share + $(steady "$program" "$name" DSCheckHandle)))
            fi
            manager_share="$(per_call "$manager_share" "$units")"
        fi
        row "$name" "$manager" "$export" \
            "$(per_call "$total" "$units")" "$(per_call "$library" "$units")" \
            "$(per_call $((total - library)) "$units")" "$manager_share"
    done
done
