// The libretro entry points: each hands over to the one Core (core.h).
#include <libretro.h>

#include <cstring>
#include <memory>

#include "hosts/libretro/core.h"

namespace {

// Kept apart from the Core because the frontend gives its environment callback before retro_init
// has made one; the video, audio and input setters fill only this struct, and retro_load_game
// passes it on.
CoreCallbacks callbacks;
std::unique_ptr<Core> core;

void RETRO_CALLCONV keyboardEvent(bool down, unsigned keycode, uint32_t character, uint16_t modifiers) {
    // A key event with no core standing, as after retro_deinit, is dropped.
    if (core) core->keyboard(down, keycode, character, modifiers);
}

}  // namespace

RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t environment) {
    callbacks.environment = environment;
    // Lets the frontend start the core without content, which is why retro_load_game ignores its
    // game info.
    bool no_game = true;
    environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
    declareCoreOptions(environment);
    // On a call before retro_init there is no core yet, and the constructor gets the callbacks
    // instead.
    if (core) core->setCallbacks(callbacks);
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) { callbacks.video = video; }
// Left empty, since only the batch callback is kept for sound.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t audio) { callbacks.audio = audio; }
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) { callbacks.inputPoll = poll; }
RETRO_API void retro_set_input_state(retro_input_state_t state) { callbacks.inputState = state; }

RETRO_API void retro_init(void) { core = std::make_unique<Core>(callbacks); }
RETRO_API void retro_deinit(void) { core.reset(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
    std::memset(info, 0, sizeof *info);
    info->library_name = "Varnastelle";
    info->library_version = VARNA_VERSION;
    info->valid_extensions = "";
    info->need_fullpath = false;
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    std::memset(info, 0, sizeof *info);
    info->geometry.base_width = CoreVideo::width;
    info->geometry.base_height = CoreVideo::height;
    // The maximum equals the base size because CoreVideo fits text and graphics screens alike into
    // one 640x480 picture.
    info->geometry.max_width = CoreVideo::width;
    info->geometry.max_height = CoreVideo::height;
    info->geometry.aspect_ratio = 4.0f / 3.0f;
    // At 60 frames and 44100 samples a second, a frame is exactly 735 samples, with no remainder
    // to carry.
    info->timing.fps = LibretroHost::framesPerSecond;
    info->timing.sample_rate = LibretroHost::sampleRate;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API bool retro_load_game(const retro_game_info*) {
    if (!core) return false;
    core->setCallbacks(callbacks);
    retro_keyboard_callback keyboard{keyboardEvent};
    callbacks.environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
    return core->load();
}
RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }
RETRO_API void retro_unload_game(void) {
    if (core) core->unload();
}
RETRO_API void retro_reset(void) {
    if (core) core->reset();
}
RETRO_API void retro_run(void) {
    if (core) core->run();
}

// Without a core the size is 0, and the two calls below return false before touching the data.
RETRO_API size_t retro_serialize_size(void) { return core ? core->stateSize() : 0; }
RETRO_API bool retro_serialize(void* data, size_t size) { return core && core->serialize(data, size); }
RETRO_API bool retro_unserialize(const void* data, size_t size) { return core && core->unserialize(data, size); }

RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }
// Null here goes with the size of 0 below: no memory region is offered to the frontend.
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }
