#!/usr/bin/env bash
# Static checks of the library's own code (src/ and include/): clang-tidy
# with the checks in .clang-tidy, on the compile commands of the linux
# preset, and cppcheck; and every C++ file of the repository in the style
# .clang-format states. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

db=build/linux/compile_commands.json
if [ ! -f "$db" ]; then
    cmake --preset linux >/dev/null
fi

# Every translation unit of src/ that the Linux build compiles; the headers
# of src/ and include/ are checked through them (HeaderFilterRegex).
mapfile -t sources < <(grep -o '"file": *"[^"]*/src/[^"]*\.cpp"' "$db" | sed 's/.*"\([^"]*\)"$/\1/' | sort -u)
if [ ${#sources[@]} -eq 0 ]; then
    echo "no sources of src/ in $db" >&2
    exit 1
fi
printf '%s\n' "${sources[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy-14 -p build/linux --quiet --extra-arg=-Wno-unknown-warning-option \
        2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated' >&2)
echo "clang-tidy: ${#sources[@]} files clean"

cppcheck --std=c++20 --language=c++ -I include -I src -DBRISQUEL_X86_KERNELS \
    --enable=warning,performance,portability --inline-suppr --error-exitcode=1 --quiet \
    -j "$(nproc)" src include
echo "cppcheck: src/ and include/ clean"

mapfile -t cxx < <(git ls-files '*.cpp' '*.h')
clang-format-14 --dry-run --Werror "${cxx[@]}"
echo "clang-format: ${#cxx[@]} files in style"
