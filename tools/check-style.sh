#!/usr/bin/env bash
# Checks every C++ file of the tree against .clang-format, and the files changed
# since BASE (default: the previous commit) with clang-tidy against .clang-tidy,
# using the compile commands of the dev build.
#
# Usage: tools/check-style.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
# Every C++ file of the tree is formatted as .clang-format says.
mapfile -t tracked < <(git ls-files -- '*.cpp' '*.h')
unformatted=()
for file in "${tracked[@]}"; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    printf '%s\n' "${unformatted[@]}"
    echo "check-style: the files above are not formatted as .clang-format says (clang-format -i fixes them)" >&2
    exit 1
fi

base=${1:-HEAD~1}
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
    echo "check-style: no commit $base to compare with; nothing to check"
    exit 0
fi

mapfile -t changed < <(git diff --name-only --diff-filter=AMR "$base" -- '*.cpp' '*.h' | grep -v '^tools/artwork/' || true)
if [ ${#changed[@]} -eq 0 ]; then
    echo "check-style: no C++ file changed since $base"
    exit 0
fi

# clang-tidy reads the sources the dev build compiles; headers are checked
# through them. The fuzz targets are built apart and left to their own build.
[ -f build/dev/compile_commands.json ] || cmake --preset dev >/dev/null
mapfile -t sources < <(printf '%s\n' "${changed[@]}" | grep '\.cpp$' | grep -v '^tests/fuzz/' || true)
if [ ${#sources[@]} -gt 0 ]; then
    # clang cannot read GCC's precompiled headers: each file is read with its
    # own includes, which also shows an include that only the set provided.
    commands=$(mktemp -d)
    trap 'rm -rf "$commands"' EXIT
    sed -e 's# -include [^ ]*/cmake_pch\.hxx##g' -e 's# -Winvalid-pch##g' \
        build/dev/compile_commands.json >"$commands/compile_commands.json"
    printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$(nproc)" clang-tidy -p "$commands" --quiet
fi
echo "check-style: ${#changed[@]} changed files checked"
