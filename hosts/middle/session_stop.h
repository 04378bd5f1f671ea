// The one way a host call ends the game where it stands (the window closed,
// the script ran out, a recording came to its player's stop). The game's own
// end is machine/machine.h's ProgramExit; this is everything else. Hosts and
// the playbacks throw it; only the session (hosts/middle/session.h) catches
// it, and hands the hosts the end as a SessionEnd.
#pragma once

#include <string>

struct SessionStop {
    enum class Why {
        player,        // the player stopped the game: closed the window or the page, the script ran out
        recordedStop,  // a recording came to where its player stopped the game
        viewer,        // the viewer stopped a playback
        harnessFault,  // the host could not do what it was asked (a shot not written): message
    };
    Why why = Why::player;
    std::string message;
};
