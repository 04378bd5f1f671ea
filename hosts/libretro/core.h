// The core: what the libretro entry points do, between the frontend's
// callbacks and the game (core_game.h). One instance, made at retro_init
// and gone at retro_deinit; everything runs on the frontend's thread but
// the game itself.
#pragma once

#include <libretro.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "hosts/libretro/core_drive.h"
#include "hosts/libretro/core_game.h"
#include "hosts/libretro/core_options.h"
#include "hosts/libretro/core_video.h"
#include "hosts/middle/gamepad_map.h"

struct CoreCallbacks {
    retro_environment_t environment = nullptr;
    retro_video_refresh_t video = nullptr;
    retro_audio_sample_batch_t audio = nullptr;
    retro_input_poll_t inputPoll = nullptr;
    retro_input_state_t inputState = nullptr;
};

class Core {
public:
    explicit Core(const CoreCallbacks& callbacks) : callbacks_(callbacks) {}
    void setCallbacks(const CoreCallbacks& callbacks) { callbacks_ = callbacks; }

    bool load();
    void unload();
    void reset();
    void run();

    size_t stateSize() const;
    bool serialize(void* data, size_t size);
    bool unserialize(const void* data, size_t size);

    // The frontend's keyboard, from whichever thread it calls on.
    void keyboard(bool down, unsigned keycode, uint32_t character, uint16_t modifiers);

private:
    void newGame();
    void takeOptions();
    std::vector<PadKey> frameKeys(double now_ms);
    void present(double now_ms);
    void sound();
    double frameMs() const { return static_cast<double>(frames_) * 1000.0 / LibretroHost::framesPerSecond; }

    CoreCallbacks callbacks_;
    CoreDrive drive_;
    std::unique_ptr<CoreGame> game_;
    CoreVideo video_;
    GamepadMapper mapper_;
    CoreOptions options_;
    int64_t frames_ = 0;  // run since the game began
    bool shutdownAsked_ = false;

    std::mutex typedLock_;
    std::vector<PadKey> typed_;
    std::vector<int16_t> samples_ = std::vector<int16_t>(LibretroHost::samplesPerFrame);
    std::vector<int16_t> stereo_ = std::vector<int16_t>(2 * LibretroHost::samplesPerFrame);
};
