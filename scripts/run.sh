#!/bin/sh
# Builds what the debugger needs (installing what is missing) and starts it
# on the simulator in the build directory (its settings file "qpk.ini"
# lands there): as the GUI when DISPLAY is set and -nw is not among the
# arguments, else windowless. Without arguments (or with -nw alone) the
# demo program is loaded and downloaded ("-i"). Arguments, when given, go to
# qpk after the simulator's target configuration; a first argument that is
# not a switch is the program file, which qpk takes only ahead of its
# switches. When the GUI cannot open the display (qpk's status 2), it says
# so and starts windowless instead.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" qpk_runtime
bdir=${QPK_BUILD_DIR:-$top/build}
cd "$bdir"

given_nw=0
for a in "$@"; do
    [ "$a" = -nw ] && given_nw=1
done
windowless=$given_nw
[ -n "$DISPLAY" ] || windowless=1

# Runs qpk on the arguments with the simulator's configuration; $1 is
# "exec" to become qpk or "" to wait for it, $2 "-nw" or "" for the GUI.
run_qpk() {
    how=$1
    mode=$2
    shift 2
    if [ $# -eq 0 ]; then
        set -- demo.abs -i
    fi
    case "$1" in
    -*) $how ./qpk $mode -tcfg sim56300.tcfg "$@" ;;
    *)
        prog=$1
        shift
        $how ./qpk "$prog" $mode -tcfg sim56300.tcfg "$@"
        ;;
    esac
}

if [ $windowless -eq 1 ]; then
    # -nw alone runs the demo; -nw among other arguments stays where it is.
    if [ $# -eq 1 ] && [ "$1" = -nw ]; then
        set --
        run_qpk exec -nw
    fi
    if [ $given_nw -eq 1 ]; then
        run_qpk exec "" "$@"
    fi
    run_qpk exec -nw "$@"
fi

status=0
run_qpk "" "" "$@" || status=$?
if [ $status -ne 2 ]; then
    exit $status
fi
echo "run.sh: qpk could not open the display \"$DISPLAY\"; starting it with -nw" >&2
run_qpk exec -nw "$@"
