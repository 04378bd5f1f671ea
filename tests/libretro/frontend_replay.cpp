#include "frontend_replay.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "frontend_core.h"
#include "hosts/libretro/core_state.h"
#include "hosts/middle/screen_pacing.h"
#include "hosts/native/png_file.h"

int replayRecording(const char* core_path, const char* recording, const char* png) {
    std::ifstream in(recording, std::ios::binary);
    CoreState state;
    state.recording.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (state.recording.empty()) {
        std::printf("FAIL: cannot read %s\n", recording);
        return 1;
    }
    // The game goes live at the end of the first frame: the first call
    // after the recording hands back at once. The cursor's blink is off in
    // the frame shown, as in the driver's shot.
    state.moment.elapsedMs = LibretroHost::frameEndMs(0);
    state.lastKeyMs = -ScreenPacing::blinkHalfPeriodMs;
    CoreEntryPoints core = openCore(core_path);
    core.init();
    if (!core.loadGame(nullptr)) {
        std::printf("FAIL: retro_load_game refused\n");
        return 1;
    }
    std::vector<uint8_t> bytes(core.serializeSize());
    if (!writeCoreState(state, bytes.data(), bytes.size()) || !core.unserialize(bytes.data(), bytes.size())) {
        std::printf("FAIL: the core did not take %s as a save state\n", recording);
        return 1;
    }
    core.run();
    ScreenImage image;
    image.width = static_cast<int>(seen.width);
    image.height = static_cast<int>(seen.height);
    for (uint32_t pixel : seen.picture)
        for (int shift : {16, 8, 0}) image.rgb.push_back(static_cast<uint8_t>(pixel >> shift));
    std::string error;
    if (!writePng(png, image, &error)) {
        std::printf("FAIL: %s\n", error.c_str());
        return 1;
    }
    core.unloadGame();
    core.deinit();
    return 0;
}
