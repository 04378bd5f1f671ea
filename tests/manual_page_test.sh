#!/usr/bin/env bash
# A manual page against its program: man reads it without a warning (as
# lintian's groff check does), every option the program's --help names is
# in the page's SYNOPSIS and is described (under OPTIONS when the page has
# that section, else anywhere in it), and the SYNOPSIS names no option the
# program does not have.
# usage: manual_page_test.sh PROGRAM PAGE
set -euo pipefail
program=${1:?the program} page=${2:?its manual page}
fail() { echo "FAIL: $(basename "$page"): $*" >&2; exit 1; }

warnings=$(LC_ALL=C.UTF-8 timeout 60 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
    fail "man could not read it (or timed out): $warnings"
[ -z "$warnings" ] || fail "man --warnings: $warnings"

# Wide enough that no line breaks or hyphenates an option's name.
text=$(LC_ALL=C.UTF-8 MANWIDTH=1000 timeout 60 man -E ascii -l "$page" | col -b) || fail "man could not render it"
section() {  # the lines of section $1, without its heading
    awk -v name="$1" '/^[A-Z][A-Z ]*$/ { inside = ($0 == name); next } inside' <<<"$text"
}
synopsis=$(section SYNOPSIS)
options_section=$(section OPTIONS)
[ -n "$synopsis" ] || fail "it has no SYNOPSIS"

help=$(timeout 60 "$program" --help) || fail "$program --help failed (or timed out)"
options=$(grep -o -- '--[a-z][a-z-]*[a-z]' <<<"$help" | sort -u)
[ -n "$options" ] || fail "$program --help names no option"
words() { grep -o -- '--[a-z][a-z-]*[a-z]' | sort -u; }
described=${options_section:-$text}
missing=()
for option in $options; do
    grep -qxF -- "$option" < <(words <<<"$described") || missing+=("$option (not described)")
done
# A page whose SYNOPSIS shows commands instead (the level tool's) names
# their options where it describes them.
if [ -n "$options_section" ]; then
    for option in $options; do
        grep -qxF -- "$option" < <(words <<<"$synopsis") || missing+=("$option (not in the SYNOPSIS)")
    done
fi
[ ${#missing[@]} = 0 ] || fail "options of $(basename "$program") --help missing: ${missing[*]}"
for option in $(words <<<"$synopsis"); do
    grep -qxF -- "$option" <<<"$options" || fail "the SYNOPSIS names $option, which $(basename "$program") --help does not"
done
echo "$(basename "$page"): no warnings; $(echo $options | wc -w) options, each in its place: $(echo $options)"
