#!/usr/bin/env bash
# Compares the Windows build, run under Wine, with the Debian build: `numbrook --version` and
# `--help` byte for byte, then a short game played by each build's fixed-clock program
# (tests/transcript/fixed_clock_play.cpp: the real console and files, a fixed clock, calendar
# and seed), each in a new folder holding the same data files, its input through a pipe, and
# the day's sprint of the fixed date the same way. Fails
# when the two print anything different or leave different data files.
#   tools/check_windows_transcript.sh DEBIAN_BUILD_DIR WINDOWS_BUILD_DIR [WINE64]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
debian=$1
windows=$2
wine64=${3:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
work=$(mktemp -d "${TMPDIR:-/tmp}/numbrook-transcript.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

# Runs a program of each build with the same input in $work/debian and $work/windows; their
# output (and exit status) in $work/debian.out and $work/windows.out.
run_both() {  # INPUT PROGRAM [ARGS...]
    local input=$1 program=$2
    shift 2
    (cd "$work/debian" && "$debian/$program" "$@" <<<"$input" >../debian.out 2>&1; echo "exit $?" >>../debian.out)
    (cd "$work/windows" && "$wine64" "$windows/$program.exe" "$@" <<<"$input" >../windows.out 2>&1
        echo "exit $?" >>../windows.out)
}

compare() {  # WHAT
    if ! cmp -s "$work/debian.out" "$work/windows.out"; then
        echo "$1 of the Windows build differs from the Debian build's (- Debian, + Windows):"
        diff -u "$work/debian.out" "$work/windows.out" | head -n 40 || true
        status=1
    fi
}

mkdir -p "$work/debian/data" "$work/windows/data"
for flag in --version --help; do
    run_both "" numbrook "$flag"
    compare "numbrook $flag"
done

# Options: range 1 to 99, five rounds; the first answer right, the others wrong; Next Game,
# two pauses; back to the title; the account screen and back; exit and confirm.
input=$'s\n2\n1\n99\nq1 5\ns\n136\n7\n8\n12\n3\nn\n\n\nx\na\nx\nx\n1\n'
for side in debian windows; do
    printf 'Ann\n0\nThailand\n255;255;255\n0;0;0\n' >"$work/$side/data/user_data.txt"
    # No pause after the last round.
    sed 's/1\.5/0/' "$repo/data/setting.json" >"$work/$side/data/setting.json"
done
run_both "$input" numbrook_fixed_clock_play
compare "A game"
if ! grep -q 'Bye!' "$work/debian.out"; then
    echo "The game did not reach its end:"
    tail -n 20 "$work/debian.out"
    status=1
fi
# The day's sprint through a pipe: the same questions from the same seed on both systems,
# a right answer, a wrong one, the right one, then the end of input.
run_both $'473\n5\n' numbrook_fixed_clock_play sprint --seconds 10 --daily
compare "The day's sprint"
if ! grep -q 'Score            : 1' "$work/debian.out"; then
    echo "The day's sprint did not take its answer:"
    tail -n 20 "$work/debian.out"
    status=1
fi
for file in data/user_data.txt data/setting.json data/preset_data.json; do
    if ! cmp -s "$work/debian/$file" "$work/windows/$file"; then
        echo "The Windows build left a different $file:"
        diff -u "$work/debian/$file" "$work/windows/$file" | head -n 20 || true
        status=1
    fi
done
exit $status
