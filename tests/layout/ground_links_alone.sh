#!/bin/sh
# The ground floor's archive calls nothing above it: no symbol that the
# ground's objects leave undefined is defined by the archives of the floors
# above. A call up from the ground belongs in its hook table
# (support/ground.h).
#   ground_links_alone.sh GROUND_ARCHIVE ARCHIVE...
set -e
ground=$1
shift
defs() { nm --defined-only "$1" | awk 'NF == 3 && $2 != "U" { print $3 }' | sort -u; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
defs "$ground" >"$work/ground"
for a in "$@"; do defs "$a"; done | sort -u >"$work/core"
nm --undefined-only "$ground" | awk 'NF >= 2 && $1 == "U" { print $2 }' | sort -u >"$work/undef"
up=$(comm -23 "$work/undef" "$work/ground" | comm -12 - "$work/core" | c++filt)
if [ -n "$up" ]; then
    echo "the ground's archive calls up into the floors above:"
    echo "$up"
    exit 1
fi
