#!/bin/sh
# The layering check: every folder of the program is one floor, and a file
# may include its own folder and the floors below it, never one above, nor
# a folder that is apart (platform/) unless the table names it a user.
#   check_layers.sh [ROOT [TABLE]]
# ROOT is the source tree (default: this script's tree), TABLE the table of
# floors (default: ROOT/scripts/layers.txt, where its format is described).
# Lists each include that breaks the rules as file:line and fails when there
# is one.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-$top}
table=${2:-$root/scripts/layers.txt}
[ -d "$root" ] || { echo "check_layers: no tree $root" >&2; exit 2; }
[ -r "$table" ] || { echo "check_layers: no table $table" >&2; exit 2; }
cd "$root"

# The folders the table names (floors and apart folders) are the program's
# sources; tests, bench, fuzz and tools are not among them.
dirs=$(awk '$1 == "floor" { for (i = 3; i <= NF; i++) print $i }
            $1 == "apart" { print $2 }' "$table" | sort -u)
[ -n "$dirs" ] || { echo "check_layers: the table names no folder" >&2; exit 2; }
for d in $dirs; do
    [ -d "$d" ] || { echo "check_layers: the table names $d, which is not in the tree" >&2; exit 2; }
done

# file:line:included for every quoted include.
# shellcheck disable=SC2086
find $dirs -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort |
    xargs grep -nH -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null |
    sed -E 's/^([^:]*):([0-9]+):[^"]*"([^"]*)".*/\1:\2:\3/' |
    awk -v table="$table" '
    function folder(path,   best, f) {
        # The longest folder of the table that holds path.
        best = ""
        for (f in floorOf)
            if (index(path, f "/") == 1 && length(f) > length(best))
                best = f
        return best
    }
    function prefixed(path, list,   n, parts, i) {
        n = split(list, parts, " ")
        for (i = 1; i <= n; i++)
            if (path == parts[i] || index(path, parts[i] "/") == 1)
                return 1
        return 0
    }
    BEGIN {
        while ((getline line < table) > 0) {
            sub(/#.*/, "", line)
            n = split(line, w, " ")
            if (n == 0)
                continue
            if (w[1] == "floor" && n >= 3) {
                for (i = 3; i <= n; i++) floorOf[w[i]] = w[2] + 0
            } else if (w[1] == "apart" && n == 2) {
                floorOf[w[2]] = -1
            } else if (w[1] == "user" && n >= 3) {
                # user TARGET SOURCE...: SOURCE (folders or files) may include TARGET
                users[w[2]] = users[w[2]] " " substr(line, index(line, w[3]))
            } else if (w[1] == "shared" && n == 2) {
                shared[w[2]] = 1
            } else if (w[1] == "except" && n >= 4) {
                # except FROM TO REASON...: the pair is allowed, for the reason
                except[w[2] SUBSEP w[3]] = 1
            } else {
                print "check_layers: bad table line: " line > "/dev/stderr"
                bad = 1
                exit 2
            }
        }
        FS = ":"
    }
    {
        file = $1; lineno = $2; inc = $3
        if (bad || inc == "")
            next
        from = folder(file)
        to = folder(inc)
        # An include of the same folder, or of something that is not one of
        # the tables folders (a system header spelled with quotes), is fine.
        if (to == "" || to == from)
            next
        why = ""
        if (floorOf[to] < 0) {
            ok = 0
            for (t in users)
                if ((inc == t || index(inc, t "/") == 1) && prefixed(file, users[t]))
                    ok = 1
            if (!ok)
                why = "into " to "/, which is apart"
        } else if (floorOf[from] < 0) {
            if (!(inc in shared))
                why = "from " from "/, which is apart, to " inc ", which is not a shared interface header"
        } else if (floorOf[to] > floorOf[from]) {
            why = "up from " from "/ (floor " floorOf[from] ") to " to "/ (floor " floorOf[to] ")"
        } else if (floorOf[to] == floorOf[from]) {
            why = "across floor " floorOf[from] " from " from "/ to " to "/"
        }
        if (why == "" || ((from SUBSEP to) in except))
            next
        printf "%s:%s: includes \"%s\": %s\n", file, lineno, inc, why
        failed = 1
    }
    END {
        if (bad)
            exit 2
        if (failed) {
            print "check_layers: includes that run against the floors (see scripts/layers.txt)"
            exit 1
        }
    }'
