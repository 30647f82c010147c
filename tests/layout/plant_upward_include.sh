#!/bin/sh
# The layering check sees what it is for: an include planted in a scratch copy
# of the tree that runs up a floor fails it with the file and line; and on a
# small scratch tree each rule of the table (peers, exceptions, folders apart,
# their users and shared headers) holds as written.
#   plant_upward_include.sh SOURCE_DIR
set -e
src=$1
check=$src/scripts/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
bad() { echo "FAIL: $*"; fails=$((fails + 1)); }

# --- A scratch copy of the real tree ------------------------------------
mkdir -p "$work/tree/scripts"
cp "$src/scripts/layers.txt" "$work/tree/scripts/"
for d in $(awk '$1 == "floor" { for (i = 3; i <= NF; i++) print $i } $1 == "apart" { print $2 }' \
        "$src/scripts/layers.txt" | sed 's,/.*,,' | sort -u); do
    cp -R "$src/$d" "$work/tree/"
done
"$check" "$work/tree" >"$work/out" 2>&1 || { cat "$work/out"; bad "the unchanged copy fails"; }

# support/ is the ground: it may not include the interpreter.
victim=support/str.cpp
line=$(($(wc -l <"$work/tree/$victim") + 1))
echo '#include "cmd/cmd.h"' >>"$work/tree/$victim"
if "$check" "$work/tree" >"$work/out" 2>&1; then
    bad "an include from support/ up to cmd/ passes"
elif ! grep -q "^$victim:$line: includes \"cmd/cmd.h\": up from support/" "$work/out"; then
    cat "$work/out"; bad "the planted include is not named with its file and line"
fi

# --- Each rule on a small tree --------------------------------------------
# expect PASS|FAIL FILE INCLUDED: a tree of the small table where FILE
# includes INCLUDED (both exist) passes or fails the check.
small=$work/small
expect() {
    rm -rf "$small"; mkdir -p "$small/scripts"
    cat >"$small/scripts/layers.txt" <<'TABLE'
floor 1 low
floor 2 mid peer
floor 3 high
apart plat/kit
apart plat/lib
user plat/kit high mid/win.cpp
shared low/iface.h
except mid peer a circle by design
TABLE
    for d in low mid peer high plat/kit plat/lib; do mkdir -p "$small/$d"; touch "$small/$d/h.h"; done
    touch "$small/low/iface.h"
    mkdir -p "$(dirname "$small/$3")"; touch "$small/$3"
    mkdir -p "$(dirname "$small/$2")"; printf '// x\n#include "%s"\n' "$3" >>"$small/$2"
    if "$check" "$small" >"$work/out" 2>&1; then got=PASS; else got=FAIL; fi
    if [ "$got" != "$1" ]; then cat "$work/out"; bad "$2 including $3: expected $1, got $got"; fi
    if [ "$got" = FAIL ] && ! grep -q "^$2:2: includes \"$3\"" "$work/out"; then
        cat "$work/out"; bad "$2 including $3 is not named with its line"
    fi
}
expect PASS mid/a.cpp  low/h.h        # down a floor
expect PASS mid/a.cpp  mid/b.h        # its own folder
expect PASS mid/sub/a.cpp mid/h.h     # a subfolder belongs to its folder
expect FAIL low/a.cpp  mid/h.h        # up a floor
expect FAIL mid/a.cpp  high/h.h
expect FAIL peer/a.cpp high/h.h
expect PASS mid/a.cpp  peer/h.h       # peers, by the exception
expect FAIL peer/a.cpp mid/h.h        # an exception is one way
expect PASS high/a.cpp plat/kit/h.h   # a user of the folder apart
expect PASS mid/win.cpp plat/kit/h.h  # a user file
expect FAIL mid/a.cpp  plat/kit/h.h   # not a user
expect FAIL high/a.cpp plat/lib/h.h   # users of one folder only
expect PASS plat/lib/a.cpp plat/lib/h.h
expect PASS plat/lib/a.cpp low/iface.h  # a shared header
expect FAIL plat/lib/a.cpp low/h.h      # not shared
expect FAIL plat/lib/a.cpp plat/kit/h.h # one folder apart from the other
expect PASS low/a.cpp  low/gone.h     # not in the table's folders? still its own folder
expect PASS low/a.cpp  stdlib.h       # outside the table's folders

# A table line the check does not know is an error, not a pass.
rm -rf "$small"; mkdir -p "$small/scripts" "$small/low"
printf 'floor 1 low\nexcept low high\n' >"$small/scripts/layers.txt"
if "$check" "$small" >/dev/null 2>&1; then bad "an exception without its reason is accepted"; fi
# Nor is there a way to let one include run up: every upward include is gone.
printf 'floor 1 low\nfloor 2 high\nupward low/a.cpp high/h.h\n' >"$small/scripts/layers.txt"
if "$check" "$small" >/dev/null 2>&1; then bad "a table line allowing an upward include is accepted"; fi

[ "$fails" -eq 0 ] || { echo "$fails failures"; exit 1; }
echo "layering check: all cases hold"
