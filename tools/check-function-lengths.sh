#!/usr/bin/env bash
# Checks that no function in the given folders is longer than a limit: the
# hosts translate between a platform and the middle end, and a long function
# there is a sign of a job that belongs in a piece of its own. A function
# counts from its header's first line to its closing brace. Plain bash and
# awk, so it runs on any machine that builds the game; it reads the code as
# clang-format lays it out (comments, strings and character literals are
# skipped, a header may span lines).
# usage: check-function-lengths.sh [--list] [MAX-LINES [FOLDER...]]
#   (default: 60 lines, hosts/ of the checkout this script is in); --list
#   prints every function's length, longest first, and checks nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
list=0
if [ "${1:-}" = --list ]; then list=1; shift; fi
max=${1:-60}
[ $# -gt 0 ] && shift
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=("$top/hosts")

mapfile -t files < <(find "${folders[@]}" -name '*.cpp' -o -name '*.h' | sort)
[ ${#files[@]} -gt 0 ] || { echo "check-function-lengths: no C++ files in ${folders[*]}"; exit 1; }

lengths=$(awk '
function kind_of(header,    h) {
    h = header
    gsub(/^[ \t]+/, "", h)
    if (h ~ /^(namespace|extern "C"|extern)([ \t]|$)/) return "outer"
    if (h ~ /(^|[ \t])(class|struct|union|enum)[ \t]/ && h !~ /\(/) return "outer"
    if (h ~ /^(template[ \t]*<[^>]*>[ \t]*)?(class|struct|union)[ \t][^(]*$/) return "outer"
    if (h ~ /\)[ \t]*(const|override|final|noexcept|mutable|->[^{]*|try|[ \t])*$/ && h !~ /(^|[^A-Za-z_])(if|for|while|switch|catch|return)[ \t]*\(/ && h !~ /=[ \t]*\[/ && h !~ /\[[^]]*\][ \t]*\(/) return "function"
    if (h ~ /\)[ \t]*:[ \t]*[A-Za-z_]/ || h ~ /^[A-Za-z_:~<>, *&]+\([^;]*\)[ \t]*:/) return "function"
    return "block"
}
FNR == 1 { depth = 0; header = ""; header_line = 0; in_comment = 0; fdepth = -1 }
{
    line = $0
    # Comments, strings and character literals hold no braces that count.
    out = ""
    i = 1
    n = length(line)
    while (i <= n) {
        c = substr(line, i, 1); d = substr(line, i, 2)
        if (in_comment) {
            if (d == "*/") { in_comment = 0; i += 2 } else i++
            continue
        }
        if (d == "/*") { in_comment = 1; i += 2; continue }
        if (d == "//") break
        if (c == "\"" || c == "\x27") {
            q = c; i++
            while (i <= n && substr(line, i, 1) != q) { if (substr(line, i, 1) == "\\") i++; i++ }
            i++; out = out q q; continue
        }
        out = out c; i++
    }
    if (out ~ /^[ \t]*#/) next
    for (j = 1; j <= length(out); j++) {
        c = substr(out, j, 1)
        if (c == "{") {
            if (fdepth < 0 && kind_of(header) == "function") { fdepth = depth; start = header_line ? header_line : FNR; name = header }
            depth++
            header = ""; header_line = 0
        } else if (c == "}") {
            depth--
            if (depth == fdepth) {
                gsub(/^[ \t]+|[ \t]+$/, "", name); gsub(/[ \t]+/, " ", name)
                print FNR - start + 1 "\t" FILENAME ":" start "\t" substr(name, 1, 90)
                fdepth = -1
            }
            header = ""; header_line = 0
        } else if (c == ";") {
            header = ""; header_line = 0
        } else {
            if (header_line == 0 && c !~ /[ \t]/) header_line = FNR
            header = header c
        }
    }
    header = header " "
}
' "${files[@]}" | sed "s#$top/##")

if [ $list = 1 ]; then
    sort -rn <<<"$lengths"
    exit 0
fi
long=$(awk -F'\t' -v max="$max" '$1 > max' <<<"$lengths" | sort -rn)
count=$(grep -c . <<<"$lengths" || true)
if [ -n "$long" ]; then
    echo "functions longer than $max lines:"
    sed 's/^/  /' <<<"$long"
    exit 1
fi
echo "all $count functions in ${folders[*]#$top/} are at most $max lines"
