#!/bin/sh
# Makes the README's pictures of the GUI: one PNG per row of the table below
# into doc/shots/, each taken from a fresh qpk on the demo under a private
# Xvfb (started here on a free display and stopped at the end). Fails when
# any picture cannot be made, so that CI sees a window that no longer opens
# or draws.
#
# A row: NAME | TITLE | HOW [| DESKTOP]
#   NAME    the picture, doc/shots/NAME.png
#   TITLE   the beginning of the title of the window to take; several joined
#           by "+" are set side by side and taken as one picture
#   HOW     how a user opens it: "start" (it is up once qpk has started),
#           "menu:Title>Entry>..." (the command window's menus, by their labels),
#           "cmd:LINE;LINE" (command lines typed into the command window),
#           "program:NAME" (up once the build directory's program NAME, not
#           qpk, has started)
#   DESKTOP the name of a variable below holding the settings file qpk.ini
#           starts with (its lines joined by ";"): the windows a user left
#           open in the last session, which qpk opens again at its start
#
#   QPK_BUILD_DIR  build directory (default: build)
#   QPK_SHOTS_DIR  where the pictures go (default: doc/shots, the README's);
#                  CI makes them elsewhere, leaving the committed ones alone
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
bdir=${QPK_BUILD_DIR:-$top/build}
QPK_BUILD_DIR=$bdir "$top/scripts/build.sh" gui_shot qpk_runtime wf_demo

# The source window and a register window of the core registers (the
# register model's first 48: PC, SR, the accumulators, X, Y, R, N, M) left
# open.
regs=$(i=0; while [ $i -lt 48 ]; do printf 'rwe_%d: %d;' $i $i; i=$((i + 1)); done)
stopped_desktop="window_source: 1;srcwin_viewmode: 0;window_register: 1;window_register.n_windows: 1;window_register0.data: ;${regs}rwe_48: -1"

ROWS='
stopped | Command+Source+Register | cmd:dn;break demo.c#25;C;C | stopped_desktop
command | Command | start
memory | Memory | menu:View>Memory>New...
test-win | Test window | program:wf_demo
breakpoints | Breakpoints | menu:Breakpoints>Breakpoints...
terminal | Terminal: Shot | cmd:ios_wopen "Shot", $t;g_table[0]=81;g_table[1]=80;g_table[2]=75;ios_write $t, g_table, 3
symbols | Find Symbol | menu:Edit>Find Symbol...
iosetup | I/O Simulation Setup | menu:Options>Target I/O Setup...
graph | g_table | cmd:dn;break demo.c#50;C;memget g_table[$i], 8, $t;graph "g_table", "x_t.qel", $t, 0, 1;graphm "g_table", "show_x_t.qel";graphp "g_table", 40, 40, 480, 360
data | Data | cmd:dn;break sum_squares;C;m g_pt
'

out=${QPK_SHOTS_DIR:-$top/doc/shots}
mkdir -p "$out"
work=$(mktemp -d /tmp/qpk_shots_XXXXXX)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 </dev/null &
xvfb=$!
stop() {
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT INT TERM
tries=0
until grep -q '[0-9]' "$work/displayfd" 2>/dev/null; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ "$tries" -gt 200 ]; then
        echo "shots: Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done
QPK_GUI_DISPLAY=":$(tr -dc 0-9 <"$work/displayfd")"
export QPK_GUI_DISPLAY QPK_BUILD_DIR="$bdir"

failed=0
echo "$ROWS" | while IFS='|' read -r name title how desktop; do
    name=$(echo "$name" | sed 's/^ *//; s/ *$//')
    [ -n "$name" ] || continue
    title=$(echo "$title" | sed 's/^ *//; s/ *$//')
    how=$(echo "$how" | sed 's/^ *//; s/ *$//')
    desktop=$(echo "$desktop" | sed 's/^ *//; s/ *$//')
    settings=
    [ -z "$desktop" ] || settings=$(eval "printf '%s' \"\$$desktop\"" | tr ';' '\n')
    if "$bdir/gui_shot" -s "$settings" "$out/$name.png" "$title" "$how" \
        "$bdir/demo.abs" -tcfg "$bdir/sim56300.tcfg"; then
        echo "shots: $out/$name.png"
    else
        echo "shots: $name failed" >&2
        exit 1
    fi
done || failed=1
exit $failed
