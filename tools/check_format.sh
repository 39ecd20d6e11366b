#!/usr/bin/env bash
# Fails when clang-format (.clang-format) would change a C++ file of the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
    echo "clang-format is not installed (scripts/install-deps installs it)"
    exit 1
fi
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.hpp' 2>/dev/null ||
    find numbrook nb_lib tests bench fuzz -name '*.cpp' -o -name '*.hpp')
status=0
for f in "${files[@]}"; do
    [[ -f $f ]] || continue
    if ! "$format" --dry-run --Werror "$f" >/dev/null 2>&1; then
        echo "needs clang-format: $f"
        status=1
    fi
done
if [[ $status -eq 0 ]]; then echo "Format: ${#files[@]} files as clang-format writes them."; fi
exit $status
