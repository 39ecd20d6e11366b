#!/usr/bin/env bash
# Fails when a source file includes a folder above its own layer, or when a source folder has
# no row in ARCHITECTURE.md's table of layers. The layers, bottom up:
#   text      exact texts: numbers, JSON, UTF-8, dates
#   seams     the interfaces of the outside world (console, clock, calendar, random, files, HTTPS)
#   game      the rules, with no input or output
#   records   every file the program reads or writes
#   ui        what screens share: the screen helper, paged lists, palette, player view
#   screens   one file per screen and the program state they share
#   program   start-up, the main loop and the command line
#   platform  the real implementations of the seams, known to main.cpp alone
# nb_lib (the colour editor, its key events and their decoder) stands apart: it includes
# nothing of numbrook/, and only screens/ and main.cpp may include it, and platform/ its key
# events and decoder (the real key reader lives there).
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
    [text]="text"
    [seams]="seams text"
    [game]="game seams text"
    [records]="records game seams text"
    [ui]="ui records game seams text"
    [screens]="screens ui records game seams text nb_lib"
    [program]="program screens ui records game seams text nb_lib"
    [platform]="platform seams text"
)
# Single files a layer may include from a folder it may not include otherwise.
declare -A allowed_files=(
    [platform]="nb_lib/key_events.hpp nb_lib/key_decoder.hpp"
)

status=0
while IFS= read -r file; do
    if [[ $file == nb_lib/* ]]; then
        layer=nb_lib
        ok="nb_lib"
    elif [[ $file == numbrook/main.cpp ]]; then
        continue
    else
        layer=${file#numbrook/}
        layer=${layer%%/*}
        if [[ -z ${allowed[$layer]+x} ]]; then
            echo "$file: not in a known layer folder"
            status=1
            continue
        fi
        ok=${allowed[$layer]}
    fi
    while IFS= read -r inc; do
        case $inc in
            numbrook/*) target=${inc#numbrook/}; target=${target%%/*} ;;
            nb_lib/*) target=nb_lib ;;
            *) continue ;;
        esac
        if [[ " $ok " != *" $target "* && " ${allowed_files[$layer]:-} " != *" $inc "* ]]; then
            echo "$file: $layer must not include $inc"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find numbrook nb_lib -name '*.cpp' -o -name '*.hpp' 2>/dev/null | sort)

# Every source folder has its row in ARCHITECTURE.md's table of layers, and every row names a
# folder that is there.
rows=$(awk '/^## /{inside = ($0 == "## Layers")} inside && /^[|] `/' ARCHITECTURE.md |
    sed -n 's/^| `\([^`]*\)`.*/\1/p')
for dir in numbrook/*/ nb_lib/; do
    if ! grep -qxF "$dir" <<<"$rows"; then
        echo "ARCHITECTURE.md: the table of layers has no row for $dir"
        status=1
    fi
done
while IFS= read -r row; do
    if [[ ! -d $row ]]; then
        echo "ARCHITECTURE.md: the table of layers names $row, which is not a folder"
        status=1
    fi
done <<<"$rows"

if [[ $status -eq 0 ]]; then
    echo "Layers: every include points down, every source folder is in ARCHITECTURE.md."
fi
exit $status
