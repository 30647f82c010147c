#!/bin/sh
# Each floor's archive calls only its own floor and the floors below: no
# symbol that an archive's objects leave undefined is defined only by the
# archive of a higher floor. Lists each call up as archive(object): symbol
# and the archive that defines it, and fails when there is one. A call up
# belongs in the lower floor's hook table, installed from above.
#   floors_link_down.sh ARCHIVE...   the archives bottom up, one per floor
set -e
[ $# -gt 0 ] || { echo "floors_link_down: no archives" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# defs: symbol level archive, for every symbol an archive defines.
level=0
for a in "$@"; do
    level=$((level + 1))
    [ -r "$a" ] || { echo "floors_link_down: no archive $a" >&2; exit 2; }
    nm --defined-only "$a" | awk -v l=$level -v a="$(basename "$a")" \
        'NF == 3 { print $3, l, a }' >>"$work/defs"
    # "archive:object: U symbol" for every undefined name.
    nm -A --undefined-only "$a" | awk -v l=$level '{ print $NF, l, $1 }' >>"$work/undefs"
done
awk 'NR == FNR {
         if (!($1 in low) || $2 < low[$1]) { low[$1] = $2; owner[$1] = $3 }
         next
     }
     ($1 in low) && low[$1] > $2 {
         obj = $3; sub(/:$/, "", obj); n = split(obj, p, "/"); obj = p[n]
         sub(/:/, "(", obj)
         print obj "): " $1 " (defined in " owner[$1] ")"
     }' "$work/defs" "$work/undefs" | sort -u >"$work/up"
if [ -s "$work/up" ]; then
    echo "calls up a floor (object: symbol, and the higher archive defining it):"
    c++filt <"$work/up"
    exit 1
fi
echo "floors link down: $# archives"
