// The game being played, kept in the browser's storage (resume.js keeps it
// in IndexedDB), so that a closed tab, a dropped page or a crash loses at
// most its last second: its recording in memory, flushed at least once a
// second and whenever the page asks (when it is hidden or left), each
// flush handed to the page; and at the game's end, whether the kept game
// goes.
#pragma once

#include "hosts/middle/session.h"

// The session records into memory, kept.
void keepGame(Session& session);
// The game has ended or stopped; the keeping stops, and the kept game
// goes when `over` (else it stays, to be resumed).
void keptGameOver(Session& session, bool over);
// The kept game could not be played on: the page puts it aside with the
// one-line message, and a new game starts.
void keptGameUnplayable(const std::string& message);
