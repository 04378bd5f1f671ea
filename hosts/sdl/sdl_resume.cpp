/*
 * Settles at start-up whether the session goes on with a kept game or records a new one at the
 * same path. prepareKeptGame() asks through playerResumes() only when a kept game is found and the
 * answer is still open; an unplayable one goes through putAsideUnplayable() before the new
 * recording starts.
 */
#include "hosts/sdl/sdl_resume.h"

#include <SDL.h>

#include <cstdio>

#include "hosts/sdl/kept_game.h"

bool playerResumes() {
    enum { resumeButton = 1, newButton = 2 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, resumeButton, "Resume game"},
        {0, newButton, "New game"},
    };
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION, nullptr, "Varnastelle", "An unfinished game was kept.",
                                    SDL_arraysize(buttons),     buttons, nullptr};
    int chosen = resumeButton;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return true;
    // A box closed without a button gives -1, which is not newButton and so resumes.
    return chosen != newButton;
}

void putAsideUnplayable(const std::string& path, const std::string& why) {
    std::string error;
    const std::string aside = putKeptGameAside(path, error);
    if (aside.empty()) {
        std::fprintf(stderr, "varnastelle: %s; %s; a new game starts\n", why.c_str(), error.c_str());
    } else {
        std::fprintf(stderr, "varnastelle: %s; it is kept as %s and a new game starts\n", why.c_str(), aside.c_str());
    }
    std::fflush(stderr);
}

bool prepareKeptGame(Session& session, const std::string& path, KeptGameAnswer answer) {
    if (keptGameFound(path) && answer != KeptGameAnswer::fresh &&
        (answer == KeptGameAnswer::resume || playerResumes())) {
        const std::optional<SessionEnd> refused = session.resume(path);
        if (!refused) return true;
        if (refused->how == SessionEnd::How::badRecording) {
            putAsideUnplayable(path, refused->message);
        } else {
            // Any other refusal returns before recordTo() can write over the kept file, and the
            // game is played unkept.
            std::fprintf(stderr, "varnastelle: %s\n", refused->message.c_str());
            return false;
        }
    }
    std::string error;
    if (makeKeptGameFolder(path, error)) {
        if (const std::optional<SessionEnd> refused = session.recordTo(path)) error = refused->message;
    }
    if (!error.empty()) std::fprintf(stderr, "varnastelle: %s; the game is not kept\n", error.c_str());
    // False means a new game whether or not it is being recorded.
    return false;
}
