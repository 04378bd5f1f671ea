// Where the window keeps the game being played, so that a closed window,
// a crash or a power cut loses none of it: its recording, written as it
// is played, in the user's state folder ($XDG_STATE_HOME/varnastelle/, or
// ~/.local/state/varnastelle/ when XDG_STATE_HOME is not set, or on
// Windows, where neither is, %LOCALAPPDATA%\varnastelle\). The file is
// removed once the game ends itself; one that cannot be played on is put
// aside beside it under a name that says so. Paths are UTF-8
// (machine/host_paths.h).
#pragma once

#include <string>

// The kept game's path from the environment's values (any may be null or
// empty); empty when there is none of them (nothing is then kept).
std::string keptGamePath(const char* xdg_state_home, const char* home, const char* local_app_data = nullptr);

// There is a kept game at path (a file, whatever it holds).
bool keptGameFound(const std::string& path);

// Makes the kept game's folder; false with one line naming it when it
// cannot be made.
bool makeKeptGameFolder(const std::string& path, std::string& error);

// Moves the kept game aside, in the same folder, as
// unfinished-game-unplayable-YYYYMMDD-HHMMSS.rec (the time now): gives the
// new path, or empty with `error` one line when it cannot be moved.
std::string putKeptGameAside(const std::string& path, std::string& error);

// The game ended: its kept recording goes. False with one line when it
// cannot be removed (it is then offered again at the next start).
bool removeKeptGame(const std::string& path, std::string& error);
