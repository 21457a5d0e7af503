#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset: clang 14 with the address and
# undefined-behaviour sanitizers) and runs each for a fixed time, starting
# from its seed corpus in fuzz/corpus/<target>/. New inputs go to a scratch
# directory, so the repository's corpus only changes by hand.
#
#   scripts/fuzz.sh                      # 4 seconds per target (the test run)
#   FUZZ_SECONDS=600 scripts/fuzz.sh     # a longer run
#   FUZZ_SECONDS=600 scripts/fuzz.sh fuzz_device_lists   # one target
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

seconds="${FUZZ_SECONDS:-4}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_text_rules fuzz_device_conversion fuzz_device_lists fuzz_genTL_lists fuzz_rgb_pack fuzz_type_descriptor fuzz_trace_line)
fi

cmake --workflow --preset fuzz >/dev/null

# libFuzzer writes a failing input to its working directory unless told
# otherwise; it goes into the build tree, never beside the sources.
crashes="$PWD/build/fuzz/crashes"
mkdir -p "$crashes"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target"
    log="$scratch/$target.log"
    if ! build/fuzz/bin/"$target" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$crashes/$target-" "$scratch/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
        cat "$log" >&2
        echo "$target failed; the input is in build/fuzz/crashes/" >&2
        exit 1
    fi
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')"
    echo "$target: $runs inputs in ${seconds} s, no finding"
done
