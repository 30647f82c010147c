#!/bin/sh
# End-to-end runs of "qpk -nw" on our simulator, each in a scratch directory:
# every <case>.in is fed to standard input and the output (standard output,
# then standard error, then the exit status), with the banner, the
# simulator's version, the debugger's version as a kernel listing names it
# and the scratch directory's path masked, must equal
# <case>.out. <case>.args, when present, replaces the default arguments
# "-tcfg <simulator configuration>" (and names "-nw" itself where a program
# file must come first); in it @TCFG@ stands for the simulator's
# configuration and @DEMO@ for the demo program. <case>.setup, when present,
# is run by sh in the case's scratch directory before qpk, with TCFG, DEMO,
# CASES (this folder) and BIN (qpk's own folder, where the build leaves the
# example programs and the libraries qpk loads) in its environment (to copy
# a program or write a command file there).
# Then the settings file checks: an end of input saves the defaults, a second
# identical run leaves the file byte for byte, and "q y" after a change
# leaves it as it was; and the output and record files of -R and -r.
#   run_e2e.sh <qpk> <sim56300.tcfg> <folder of the cases> [<demo.abs>]
set -u
qpk=$(realpath "$1") tcfg=$(realpath "$2") cases=$(realpath "$3")
demo=${4:-$(dirname "$qpk")/demo.abs}
[ -f "$demo" ] && demo=$(realpath "$demo")
scratch=$(mktemp -d)
scratch=$(realpath "$scratch")
trap 'rm -rf "$scratch"' EXIT
fail=0

mask() {
    sed -e "s|$scratch/[^/ ]*|<dir>|g" \
        -e 's/^DSP56xxx debugger v.*$/<banner>/' \
        -e 's/^Execution environment: .*$/Execution environment: <version>/' \
        -e 's/^\(Debugger .*\) [0-9][0-9.]*r[0-9A-Za-z]*$/\1 <version>/'
}

# run <dir> <stdin file> <args...>: output as the golden files hold it.
run() {
    dir=$1 input=$2
    shift 2
    # The program file must come first, so arguments that start with one
    # place "-nw" themselves.
    case " $* " in *" -nw "*) ;; *) set -- -nw "$@" ;; esac
    (cd "$dir" && "$qpk" "$@" <"$input" >out.txt 2>err.txt; echo "status $?" >status.txt)
    cat "$dir/out.txt" "$dir/err.txt" "$dir/status.txt" | mask
}

for input in "$cases"/*.in; do
    name=$(basename "$input" .in)
    dir=$scratch/$name
    mkdir -p "$dir"
    # Scripts are found under qel/ of the current directory, as beside qpk.
    [ -d "$(dirname "$qpk")/qel" ] && cp -R "$(dirname "$qpk")/qel" "$dir/qel"
    if [ -f "$cases/$name.setup" ]; then
        (cd "$dir" && TCFG=$tcfg DEMO=$demo CASES=$cases BIN=$(dirname "$qpk") sh "$cases/$name.setup") ||
            { echo "FAILED: $name (setup)"; fail=1; continue; }
        # A copied source must not look younger than its program: the copies
        # (and the build's own copy of the source) may straddle a second.
        for abs in "$dir"/*.abs; do
            [ -f "$abs" ] && [ -f "${abs%.abs}.c" ] && touch -r "${abs%.abs}.c" "$abs"
        done
    fi
    if [ -f "$cases/$name.args" ]; then
        # shellcheck disable=SC2046
        set -- $(sed -e "s|@TCFG@|$tcfg|g" -e "s|@DEMO@|$demo|g" "$cases/$name.args")
    else
        set -- -tcfg "$tcfg"
    fi
    if run "$dir" "$input" "$@" >"$dir/actual"; then :; fi
    if ! diff -u "$cases/$name.out" "$dir/actual"; then
        echo "FAILED: $name"
        fail=1
    fi
done

# The settings file across runs.
dir=$scratch/ini
mkdir -p "$dir"
: >"$dir/empty"
printf 'q y\n' >"$dir/quit_y"
run "$dir" empty -tcfg "$tcfg" >/dev/null
if [ ! -s "$dir/qpk.ini" ] || ! grep -q '^em_comm_timeout: ' "$dir/qpk.ini"; then
    echo "FAILED: the end of input saved no defaults"; fail=1
fi
cp "$dir/qpk.ini" "$dir/first.ini"
run "$dir" empty -tcfg "$tcfg" >/dev/null
cmp -s "$dir/first.ini" "$dir/qpk.ini" || { echo "FAILED: a second run changed qpk.ini"; fail=1; }
run "$dir" quit_y -tcfg "$tcfg" -I 7 >/dev/null
cmp -s "$dir/first.ini" "$dir/qpk.ini" || { echo "FAILED: q y saved a change"; fail=1; }
run "$dir" empty -tcfg "$tcfg" -I 7 >/dev/null
grep -q '^em_comm_timeout: 7$' "$dir/qpk.ini" || { echo "FAILED: the end of input lost a change"; fail=1; }
# A start that fails leaves the settings alone.
cp "$dir/qpk.ini" "$dir/second.ini"
run "$dir" empty -tcfg nosuch.tcfg >/dev/null
cmp -s "$dir/second.ini" "$dir/qpk.ini" || { echo "FAILED: a fatal start touched qpk.ini"; fail=1; }

# -R keeps each line and its output without prompts, -r the lines; the
# recorded lines played back give the output of the lines typed.
dir=$scratch/logs
mkdir -p "$dir"
printf 'I\nzz\nq y\n' >"$dir/lines"
run "$dir" lines -tcfg "$tcfg" >"$dir/typed"
run "$dir" lines -tcfg "$tcfg" -R out.log -r rec.cmd >/dev/null
cmp -s "$dir/lines" "$dir/rec.cmd" || { echo "FAILED: rec.cmd does not hold the lines"; fail=1; }
if grep -q 'qpk>' "$dir/out.log" || ! grep -qx 'zz' "$dir/out.log" ||
    ! grep -qx "Unknown name 'zz'" "$dir/out.log" || ! grep -qx 'q y' "$dir/out.log"; then
    echo "FAILED: out.log"; cat "$dir/out.log"; fail=1
fi
run "$dir" rec.cmd -tcfg "$tcfg" >"$dir/played"
diff -u "$dir/typed" "$dir/played" || { echo "FAILED: rec.cmd played back"; fail=1; }

# The cb_ cases start on the call-back tests' instrument library and end
# fatally: the settings file their set-up left must be untouched.
for before in "$scratch"/cb_*/qpk.ini.before; do
    [ -f "$before" ] || continue
    cmp -s "$before" "${before%.before}" ||
        { echo "FAILED: $(basename "$(dirname "$before")") touched qpk.ini"; fail=1; }
done

# The windowless front end: the timeout limits as saved, and "q s" stores 0
# for every window kind (none is open without the GUI) and for the tool-box.
dir=$scratch/nw
mkdir -p "$dir"
: >"$dir/empty"
for pair in -5:1 0:1 250:100 100:100; do
    printf 'em_comm_timeout: %s\n' "${pair%%:*}" >"$dir/qpk.ini"
    run "$dir" empty -tcfg "$tcfg" >/dev/null
    grep -qx "em_comm_timeout: ${pair#*:}" "$dir/qpk.ini" ||
        { echo "FAILED: em_comm_timeout ${pair%%:*} not saved as ${pair#*:}"; fail=1; }
done
rm -f "$dir/qpk.ini"
printf 'q s\n' >"$dir/quit_s"
run "$dir" quit_s -tcfg "$tcfg" >/dev/null
for kind in window_source window_trace window_stack window_register window_data window_command \
    window_tasks window_mailboxes window_queues window_pipes window_semaphores window_eventgroups \
    window_signals window_timers window_hisrs window_partition_memory window_dynamic_memory \
    window_resources window_miscellaneous window_symreg terminal toolbox_dialog; do
    grep -qx "$kind: 0" "$dir/qpk.ini" || { echo "FAILED: q s did not store $kind: 0"; fail=1; }
done
exit $fail
