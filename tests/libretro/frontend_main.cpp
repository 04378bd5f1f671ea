// A small libretro frontend for the tests: it loads the built core with
// dlopen and plays a script of RetroPad presses, keyboard keys and frames,
// writing what it is asked for (the picture as a PNG, the recording a save
// state holds, the sound so far) and checking what the core does as a
// frontend sees it. Each command is one line:
//
//   clock HH:MM:SS.hh     (first lines) the time of day the game starts at
//   system DIR            (first lines) the frontend's system folder
//   option KEY VALUE      a core option, as a player sets it
//   frames N              N frames with nothing held
//   press BUTTONS [N]     BUTTONS (b, a, y, x, select, start, l, r, l2, r2,
//                         up, down, left, right, joined by +) held N frames
//                         (default 3), then 3 frames with nothing held
//   hold BUTTONS N        held N frames, and not let go
//   key NAME [MODS]       a key of the keyboard down and up (RETROK_ names
//                         without the prefix: return, escape, f1, up, a ...;
//                         MODS: shift, ctrl, alt joined by +), then 3 frames
//   type TEXT             the characters of TEXT typed, 2 frames each
//   shot NAME             NAME.png (the picture on show), NAME.rec (the
//                         recording a save state holds now), NAME.pcm (the
//                         sound so far, 16-bit mono)
//   expect-dupes N        at least N of the frames since the last such
//                         check were dupes
//   expect-shutdown       the core has asked the frontend to shut it down
//   expect-no-shutdown
//   refuse-damaged-states a state made now, one byte of its recording
//                         changed and then its mark: the core refuses both
//                         and plays on as it was
//   from                  a save state now; the commands after it are kept
//   again restore|reset|reload
//                         the core put back (the state of "from" restored;
//                         the game reset; the game unloaded and loaded
//                         again) and the commands since "from" played again:
//                         every frame's picture and sound must be the same
//
// usage: varna_libretro_frontend CORE SCRIPT OUTPUT_DIR
//        varna_libretro_frontend --replay CORE RECORDING PNG
//        varna_libretro_frontend --compare CORE_PNG HEADLESS_PNG
//        varna_libretro_frontend --compare-marks CORE_PNG HEADLESS_PNG
//        varna_libretro_frontend --compare-tones CORE_PCM HEADLESS_OUTPUT
// Exit 0 when all went as expected, 1 with a FAIL line otherwise.
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend_checks.h"
#include "frontend_replay.h"
#include "frontend_script.h"

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--replay") == 0) return replayRecording(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0) return comparePictures(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--compare-marks") == 0) return compareMarks(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--compare-tones") == 0) return compareTones(argv[2], argv[3]);
    if (argc != 4) {
        std::fprintf(stderr, "usage: varna_libretro_frontend CORE SCRIPT OUTPUT_DIR\n");
        return 2;
    }
    return playScript(argv[1], argv[2], argv[3]);
}
