// The window's kept game at start-up (hosts/sdl/kept_game.h): an
// unfinished one is resumed or set aside for a new game, as the player
// answers a message box or as --resume or --new answered it in advance;
// one that cannot be played on is put aside with a one-line message, and
// the player starts anew. A new game is kept in its place as it is played.
#pragma once

#include <string>

#include "hosts/middle/session.h"

enum class KeptGameAnswer { ask, resume, fresh };

// "Resume game" or "New game", in a native message box before the window
// opens; a box that cannot be shown resumes, so that no game is lost.
bool playerResumes();

// Says on standard error that the kept game cannot be played on (why, a
// line naming the file), and moves it aside.
void putAsideUnplayable(const std::string& path, const std::string& why);

// Readies the session for the kept game at path: resumed (true) or a new
// game recorded there (false). A kept game that cannot be read or judged
// is put aside first; a state folder that cannot be written is said in one
// line, and the game is then played unkept.
bool prepareKeptGame(Session& session, const std::string& path, KeptGameAnswer answer);
