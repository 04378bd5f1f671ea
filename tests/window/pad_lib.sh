# The window's test pad (hosts/sdl/sdl_test_pad.h), as the tests drive it:
# lines appended to the file $pad_file, which the game named in
# VARNASTELLE_TEST_PAD plays as it runs. Source it after xvfb_lib.sh.

# pad LINE...: the lines, in order.
pad() { printf '%s\n' "$@" >>"$pad_file"; }
# tap BUTTON: pressed and let go again, each held long enough to be seen.
tap() { pad "press $1" "wait 80" "release $1" "wait 80"; }
# lines_done: what FILE.done says, without the CR that Windows' text files
# end their lines with.
lines_done() { tr -d '\r' <"$pad_file.done" 2>/dev/null; }
# pad_idle: the game has carried out every line given so far.
pad_idle() {
    local total
    total=$(wc -l <"$pad_file")
    pad_done() { [ "$(lines_done)" = "$total" ]; }
    retry 200 pad_done || fail "the test pad did not carry out its $total lines (done: $(lines_done || echo none))"
}
