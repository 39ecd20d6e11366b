# shellcheck shell=bash
# Output of the set-up scripts: one line per phase. A phase's own noise (package manager,
# CMake's configure step) goes to a log that is printed only when the phase fails; the
# build's progress and the tests' progress stay on the phase's line (rewritten in place on
# a terminal, as percent marks otherwise), while warnings, errors and failing tests are
# printed in full. Sourced by scripts/install-deps, scripts/play and scripts/test.

phase_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [[ -t 1 ]]; then phase_tty=1; else phase_tty=0; fi
phase_cols=$( ( [[ $phase_tty -eq 1 ]] && tput cols ) 2>/dev/null || echo 80)

# Starts a phase's line.
phase_start() {
    phase_title=$1
    phase_began=$SECONDS
    phase_open=1
    printf '%s' "$phase_title"
}

# Shows the current step of a phase: in place on a terminal, else as a mark appended to the
# line when it differs from the last one.
phase_progress() {
    if [[ $phase_tty -eq 1 ]]; then
        local text="$phase_title $1${2:+ $2}"
        printf '\r\033[K%s' "${text:0:$((phase_cols - 1))}"
        phase_open=1
    elif [[ $1 != "${phase_mark:-}" ]]; then
        [[ $phase_open -eq 1 ]] || printf '%s' "$phase_title"
        printf ' %s' "$1"
        phase_open=1
    fi
    phase_mark=$1
}

# Prints a line of the phase's own output in full, below the phase's line.
phase_say() {
    if [[ $phase_open -eq 1 ]]; then
        if [[ $phase_tty -eq 1 ]]; then printf '\r\033[K'; else printf '\n'; fi
        phase_open=0
    fi
    printf '%s\n' "$1"
}

# Ends a phase's line with a word and the time it took.
phase_end() {
    local secs=$((SECONDS - phase_began))
    if [[ $phase_tty -eq 1 ]]; then
        printf '\r\033[K%s %s in %d s\n' "$phase_title" "$1" "$secs"
    elif [[ $phase_open -eq 1 ]]; then
        printf ' %s in %d s\n' "$1" "$secs"
    else
        printf '%s %s in %d s\n' "$phase_title" "$1" "$secs"
    fi
    phase_open=0
    phase_mark=""
}

# Runs a command with all its output in a log; prints the log only when it fails.
phase_quiet() {  # LOG COMMAND...
    local log=$1
    shift
    "$@" >>"$log" 2>&1 && return 0
    local rc=$?
    phase_end failed
    cat "$log"
    echo "(log kept in $log)"
    return $rc
}

# Configures and builds a CMake build folder: configure output in a log, the build's progress
# on the phase's line, everything else (warnings, errors) in full.
# Usage: phase_build TITLE BUILD_DIR "CMAKE CONFIGURE ARGS..." [BUILD ARGS...]
phase_build() {
    local title=$1 dir=$2 configure=$3
    shift 3
    local log
    log=$(mktemp "${TMPDIR:-/tmp}/numbrook-configure.XXXXXX")
    phase_start "$title"
    # shellcheck disable=SC2086 # the configure arguments are words
    phase_quiet "$log" cmake -S "$phase_repo" -B "$dir" $configure || return 1
    rm -f "$log"
    local line last="" next=10 pct step
    local re_progress='^\[ *([0-9]+)%\] (.*)$'
    local re_noise='^(Consolidate compiler generated|Scanning dependencies|\[build status)'
    while IFS= read -r line; do
        last=$line
        if [[ $line =~ $re_progress ]]; then
            pct=${BASH_REMATCH[1]}
            if [[ $phase_tty -eq 1 ]]; then
                # "Building CXX object CMakeFiles/T.dir/a/b.cpp.o" shows as "a/b.cpp".
                step=${BASH_REMATCH[2]#Building CXX object }
                step=${step/CMakeFiles\/*.dir\//}
                phase_progress "[${pct}%]" "${step%.o}"
            elif ((pct >= next)); then
                phase_progress "$((pct / 10 * 10))%"
                next=$((pct / 10 * 10 + 10))
            fi
        elif [[ ! $line =~ $re_noise ]]; then
            phase_say "$line"
        fi
    done < <(cmake --build "$dir" -j"$(nproc)" "$@" 2>&1; echo "[build status $?]")
    # The last line is the build's exit status, printed after its output.
    if [[ $last != "[build status 0]" ]]; then
        phase_end failed
        return 1
    fi
    phase_end "done"
}

# Runs the tests of a build folder with CTest: the count on the phase's line, every failing
# test with its output in full. Sets phase_passed and phase_total.
# Usage: phase_test TITLE BUILD_DIR [CTEST ARGS...]
phase_test() {
    local title=$1 dir=$2 line last="" failing=0 next=10 pct
    shift 2
    local re_passed='^ *([0-9]+)/([0-9]+) Test +#[0-9]+: ([^ ]+) .* Passed '
    local re_status='^ *([0-9]+)/([0-9]+) Test +#'
    local re_summary='^[0-9]+% tests passed, [0-9]+ tests? failed out of ([0-9]+)'
    local re_quiet='^( +Start +[0-9]+:|Test project |Total Test time|Errors while running CTest|\[ctest status|Label Time Summary:|[A-Za-z_]+ += +[0-9.]+ sec)'
    phase_passed=0
    phase_total=0
    phase_start "$title"
    while IFS= read -r line; do
        last=$line
        if [[ $line =~ $re_passed ]]; then
            failing=0
            phase_passed=$((phase_passed + 1))
            pct=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
            if [[ $phase_tty -eq 1 ]]; then
                phase_progress "${BASH_REMATCH[1]}/${BASH_REMATCH[2]}" "${BASH_REMATCH[3]}"
            elif ((pct >= next)); then
                phase_progress "$((pct / 10 * 10))%"
                next=$((pct / 10 * 10 + 10))
            fi
        elif [[ $line =~ $re_status ]]; then
            failing=1
            phase_say "$line"
        elif [[ $line =~ $re_summary ]]; then
            phase_total=${BASH_REMATCH[1]}
        elif [[ $line =~ $re_quiet ]]; then
            :
        elif [[ -n $line || $failing -eq 1 ]]; then
            phase_say "$line"
        fi
    # Four times as many tests as processors at once: most of them wait on a program they
    # drive (its countdown, a race's seconds), while four shards of the test program compute.
    done < <(cd "$dir" && ctest --output-on-failure -j"$(($(nproc) * 4))" "$@" 2>&1; echo "[ctest status $?]")
    if [[ $last == "[ctest status 0]" ]]; then
        phase_end "$phase_passed passed"
        return 0
    fi
    phase_end "$((phase_total - phase_passed)) of $phase_total failed"
    return 1
}
