#!/usr/bin/env bash
# Peak memory of one country selector redraw (three streaming passes and the drawing),
# on the shipped data/country.json and on a generated list of 1,000,000 countries.
# Usage: bench/country_selector_memory.sh [BUILD_DIR]     (BUILD_DIR defaults to ./build;
# it must hold libnumbrook_platform.a and libnumbrook_core.a). Prints VmHWM from /proc/self/status around the redraw
# and, when valgrind is present, the peak heap that massif records (NO_MASSIF=1 skips it).
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

extra=()
for lib in curl pthread; do
    if echo 'int main(){}' | g++ -x c++ - "-l$lib" -o /dev/null 2>/dev/null; then extra+=("-l$lib"); fi
done
g++ -std=c++20 -O2 -I"$src" "$src/bench/country_selector_memory_driver.cpp" \
    "$build/libnumbrook_platform.a" "$build/libnumbrook_core.a" -lgmpxx -lgmp "${extra[@]}" -o "$work/driver"

mkdir -p "$work/shipped/data" "$work/million/data"
cp "$src/data/country.json" "$work/shipped/data/country.json"
"$work/driver" generate "$work/million" 1000000

for list in shipped million; do
    size=$(stat -c %s "$work/$list/data/country.json")
    echo "== $list list ($size bytes)"
    "$work/driver" redraw "$work/$list"
    if [[ -z "${NO_MASSIF:-}" ]] && command -v valgrind >/dev/null; then
        valgrind --tool=massif --stacks=yes --massif-out-file="$work/massif.$list" \
            "$work/driver" redraw "$work/$list" >/dev/null 2>&1
        peak=$(grep -E '^mem_(heap|heap_extra|stacks)_B=' "$work/massif.$list" |
            awk -F= '/^mem_heap_B/{h=$2} /^mem_heap_extra_B/{e=$2} /^mem_stacks_B/{s=$2; t=h+e+s; if (t>m) m=t} END{print m}')
        echo "massif peak (heap + stacks) over the whole run: $peak bytes"
    fi
done
