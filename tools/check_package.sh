#!/usr/bin/env bash
# Builds the Debian package of a configured build folder, installs it into a temporary root
# and checks it: every file where the manual page's FILES section says (and nothing else but
# the compressed manual page, the copyright file and the changelog), a Depends line naming the
# package of every shared library the program needs, the same version in the package, its
# changelog and the program, a manual page that formats without warnings, lintian's verdict
# where lintian is installed, and the numbrook command playing in the player's folder, never
# in the folder it is run from.
# Usage: check_package.sh CPACK BUILD_DIR MANUAL_PAGE
set -euo pipefail
cpack=$1 build=$2 manual=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
fi
debs=("$tmp"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: expected one .deb, got: ${debs[*]}"; exit 1; }
deb=${debs[0]}
# Installed by dpkg into a temporary root with a database of its own (the libraries it
# depends on are the system's, so their absence there is forced past), every path included
# even where the system's dpkg configuration leaves out manual pages.
root=$tmp/root
mkdir -p "$root" "$tmp/admin/info" "$tmp/admin/updates"
touch "$tmp/admin/status"
if ! dpkg --admindir="$tmp/admin" --instdir="$root" --force-depends --force-not-root \
    --force-script-chrootless --path-include='/*' --log=/dev/null -i "$deb" >"$tmp/dpkg.log" 2>&1; then
    cat "$tmp/dpkg.log"
    echo "FAIL: dpkg -i into a temporary root"
    exit 1
fi
echo "Package: $(basename "$deb")"

# The files: those the manual page lists under FILES below /usr, the manual page itself and
# the two files every Debian package has in its doc folder.
mapfile -t listed < <(sed -n '/^\.SH FILES/,/^\.SH/p' "$manual" | sed -n 's|^\.I \(/usr/[^ ]*\)$|\1|p')
[[ ${#listed[@]} -ge 4 ]] || fail "the manual page lists only ${#listed[@]} files under FILES"
man_page=/usr/share/man/man6/numbrook.6.gz
doc=/usr/share/doc/numbrook
expected=("${listed[@]}" "$man_page" "$doc/copyright" "$doc/changelog.gz")
for f in "${expected[@]}"; do
    [[ -f $root$f ]] || fail "$f is not in the package"
done
for f in /usr/games/numbrook /usr/lib/games/numbrook/numbrook; do
    [[ -x $root$f ]] || fail "$f is not executable"
done
while IFS= read -r f; do
    f=${f#"$root"}
    [[ " ${expected[*]} " == *" $f "* ]] || fail "$f is in the package but not in the manual page"
done < <(find "$root" -type f | sort)
gzip -dc "$root$man_page" | cmp -s - "$manual" || fail "the packaged manual page differs"
warnings=$(gzip -dc "$root$man_page" | groff -man -Tutf8 -ww -z 2>&1)
[[ -z $warnings ]] || fail "the manual page has warnings: $warnings"

# The control fields.
[[ $(dpkg-deb -f "$deb" Package) == numbrook ]] || fail "Package field"
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "Section field"
version=$(dpkg-deb -f "$deb" Version)
first=$("$root/usr/games/numbrook" --version | head -n 1)
[[ $first == "numbrook $version" ]] || fail "package version $version, program says '$first'"
latest=$(gzip -dc "$root$doc/changelog.gz" | sed -n '1s/^numbrook (\([^)]*\)).*/\1/p')
[[ $latest == "$version" ]] || fail "package version $version, its changelog's latest entry '$latest'"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The package names in Depends, without versions, between spaces.
names=" $(sed 's/ *([^)]*)//g; s/[,|]/ /g; s/  */ /g' <<<"$depends") "
program=$root/usr/lib/games/numbrook/numbrook
while IFS= read -r lib; do
    owner=""
    for path in "$lib" "/usr$lib" "${lib#/usr}"; do
        owner=$(dpkg -S "$path" 2>/dev/null | sed -n 's/^\([^:,]*\)[:,].*/\1/p' | head -n 1) || true
        [[ -n $owner ]] && break
    done
    if [[ -z $owner ]]; then
        fail "no package owns $lib"
    elif [[ $names != *" $owner "* ]]; then
        fail "Depends does not name $owner (for $lib)"
    fi
done < <(
    # The libraries the program names itself (not what they pull in), as the loader finds them.
    for soname in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
        ldd "$program" | awk -v so="$soname" '$1 == so && $2 == "=>" { print $3 }'
    done
    # and those loaded when first needed: libcurl by the update check, SQLite by the history.
    for soname in libcurl.so.4 libsqlite3.so.0; do
        ldconfig -p | awk -v so="$soname" '$1 == so { print $NF; exit }'
    done
)

# Lintian, where installed: no error and no warning, and no other tag than the one known.
# executable-in-usr-lib (pedantic, experimental) asks for /usr/libexec; the program stays in
# /usr/lib/games/numbrook, where Debian's games keep what only their command runs.
if command -v lintian >/dev/null; then
    if lintian --pedantic --info --display-experimental --fail-on none "$deb" >"$tmp/lintian.log" 2>&1; then
        tags=$(grep -E '^[EWIPX]: ' "$tmp/lintian.log" | grep -v ' executable-in-usr-lib ' || true)
        [[ -z $tags ]] || fail "lintian: $tags"
    else
        cat "$tmp/lintian.log"
        fail "lintian did not run"
    fi
else
    echo "lintian is not installed: the package was not linted"
fi

# The command plays in the player's folder, creating it, and leaves the folder it runs in
# alone; with --help, --version or an option it refuses it makes no folder at all.
check_home() {  # NAME FOLDER [VAR=VALUE...]: runs the game with no input from an empty folder
    local name=$1 home=$2 run=$tmp/run-$1
    shift 2
    mkdir -p "$run/cwd"
    (cd "$run/cwd" && env -u NUMBROOK_HOME -u XDG_DATA_HOME "$@" "$root/usr/games/numbrook" \
        </dev/null >"$run/out" 2>&1) || fail "$name: exit status $?"
    [[ -f $home/data/setting.json && -d $home/saves ]] || fail "$name: no data in $home"
    [[ -z $(ls -A "$run/cwd") ]] || fail "$name: the folder it ran in was changed"
}
check_home home "$tmp/h1/.local/share/numbrook" HOME="$tmp/h1"
check_home xdg "$tmp/x2/numbrook" HOME="$tmp/h2" XDG_DATA_HOME="$tmp/x2"
check_home xdg-relative "$tmp/h3/.local/share/numbrook" HOME="$tmp/h3" XDG_DATA_HOME=rel
check_home numbrook-home "$tmp/n4" HOME="$tmp/h4" XDG_DATA_HOME="$tmp/x4" NUMBROOK_HOME="$tmp/n4"
[[ ! -e $tmp/h2 && ! -e $tmp/x4 && ! -e $tmp/h4 ]] || fail "a folder of lower precedence was made"
# The commands run in the player's folder too, and import finds the files it is given from the
# folder it was typed in.
run=$tmp/run-commands
mkdir -p "$run/cwd"
printf 'no saved game\n' >"$run/cwd/notes.txt"
(cd "$run/cwd" && env -u XDG_DATA_HOME HOME="$tmp/h7" NUMBROOK_HOME="$tmp/n7" \
    "$root/usr/games/numbrook" import notes.txt >"$run/import" 2>&1) || true
grep -qF "[Error] $run/cwd/notes.txt is not a saved game" "$run/import" ||
    fail "import through the command: $(cat "$run/import")"
(cd "$run/cwd" && env -u XDG_DATA_HOME HOME="$tmp/h7" NUMBROOK_HOME="$tmp/n7" \
    "$root/usr/games/numbrook" stats >"$run/stats" 2>&1) || fail "stats through the command"
[[ -d $tmp/n7/data ]] || fail "stats did not run in the player's folder"
[[ $(ls -A "$run/cwd") == notes.txt ]] || fail "a command changed the folder it ran in"
HOME=$tmp/h5 "$root/usr/games/numbrook" --help >/dev/null || fail "--help through the command"
[[ ! -e $tmp/h5 ]] || fail "--help made the player's folder"
set +e
HOME=$tmp/h6 "$root/usr/games/numbrook" --bad 2>/dev/null
[[ $? -eq 2 ]] || fail "--bad through the command: exit status is not 2"
set -e

if [[ $status -eq 0 ]]; then echo "The package holds what the manual page says, and plays."; fi
exit $status
