#!/bin/sh
# The link check sees what it is for: a copy of the archives in which one
# object of the target description's floor calls a function of the
# interpreter fails it, naming the object and the symbol; the same object
# calling the ground passes.
#   plant_call_up.sh CXX ARCHIVE...   the archives bottom up, as the check takes them
set -e
cxx=$1
shift
check=$(dirname "$0")/floors_link_down.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
bad() { echo "FAIL: $*"; fails=$((fails + 1)); }

# plant DECLARATION CALL ARCHIVE...: the archives copied, with planted.o
# (making the call) added to the target floor's.
victim=libqpk_floor_target.a
plant() {
    rm -rf "$work/a"; mkdir "$work/a"
    printf '%s\nvoid planted(void) { %s; }\n' "$1" "$2" >"$work/planted.cpp"
    "$cxx" -c -o "$work/planted.o" "$work/planted.cpp"
    shift 2
    for a in "$@"; do
        cp "$a" "$work/a/"
        echo "$work/a/$(basename "$a")"
    done >"$work/list"
    [ -r "$work/a/$victim" ] || { echo "plant_call_up: no $victim among the archives" >&2; exit 2; }
    ar rs "$work/a/$victim" "$work/planted.o" 2>/dev/null
}

# Up: the interpreter's command-line runner (cmd/).
plant 'short FDoCommand(const char *text);' 'FDoCommand("")' "$@"
# shellcheck disable=SC2046
if "$check" $(cat "$work/list") >"$work/out" 2>&1; then
    bad "a call from $victim up to the interpreter passes"
elif ! grep -q "^$victim(planted.o): FDoCommand(char const\*) (defined in libqpk_floor_cmd.a)" "$work/out"; then
    cat "$work/out"; bad "the planted call is not named with its object, symbol and archive"
elif [ "$(grep -c 'planted.o' "$work/out")" -ne 1 ]; then
    cat "$work/out"; bad "more than the planted call is reported"
fi

# Down: the same object calling the ground is fine.
plant 'void Xprintf(const char *fmt, ...);' 'Xprintf("")' "$@"
# shellcheck disable=SC2046
"$check" $(cat "$work/list") >"$work/out" 2>&1 || { cat "$work/out"; bad "a call down to the ground fails"; }

[ "$fails" -eq 0 ] || { echo "$fails failures"; exit 1; }
echo "link check: a planted call up fails it, a call down passes"
