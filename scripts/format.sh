#!/usr/bin/env bash
# Formats the C++ sources in place with the .clang-format at the top of the tree. White space
# only: includes keep their order, so a formatted tree means the same as before.
#   scripts/format.sh            every source of the folders below
#   scripts/format.sh FILE ...   only these files
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/setup.sh)" >&2; exit 1; }
if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files -- protocol Server Client testsupport tests bench fuzz | grep -E '\.(cpp|h)$' | grep -v '/corpus/')
fi
[ ${#files[@]} -eq 0 ] || printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format -i --style=file
