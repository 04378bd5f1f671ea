/*
 * Loads a libretro core as a shared library and plays the frontend's part to it. openCore looks up
 * the entry points by name, connects the callbacks and returns the table; it leaves init and
 * loadGame to its caller. The core then calls back into the functions here, which note what they
 * are told in the one record seen and answer from it. A caller steers the core the same way, by
 * setting the held buttons, options or system folder in seen.
 */
#include "frontend_core.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Global because libretro's callbacks carry no pointer of the caller's own. Nothing here clears
// it, so frames, dupes and samples go on counting when a game is reset or loaded again.
FrontendRecord seen;

namespace {

// The list ends at the first entry with a null key. An option without a default is kept as an
// empty string, so it still counts as known.
void noteOptions(const retro_core_option_definition* definitions) {
    for (const retro_core_option_definition* d = definitions; d->key != nullptr; ++d)
        seen.optionDefaults[d->key] = d->default_value ? d->default_value : "";
}

// The player's choice goes before the core's default. The value handed out points into the string
// in the map, so it holds only until that entry changes. A key found in neither map gives null and
// false.
bool getVariable(retro_variable* variable) {
    const auto chosen = seen.optionValues.find(variable->key);
    if (chosen != seen.optionValues.end()) {
        variable->value = chosen->second.c_str();
        return true;
    }
    const auto preset = seen.optionDefaults.find(variable->key);
    variable->value = preset == seen.optionDefaults.end() ? nullptr : preset->second.c_str();
    return variable->value != nullptr;
}

bool RETRO_CALLCONV environment(unsigned command, void* data) {
    switch (command) {
        case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME: seen.noGameDeclared = *static_cast<bool*>(data); return true;
        // Any other format is refused, since videoRefresh copies four bytes a pixel.
        case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
            seen.pixelFormatXrgb = *static_cast<retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
            return seen.pixelFormatXrgb;
        case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
            // Counted afresh on each call, so a core that names its controls again does not double
            // the number.
            seen.descriptors = 0;
            seen.descriptorTexts.clear();
            for (auto* d = static_cast<const retro_input_descriptor*>(data); d->description != nullptr; ++d) {
                ++seen.descriptors;
                seen.descriptorTexts.emplace_back(d->description);
            }
            return true;
        case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
            seen.keyboard = static_cast<retro_keyboard_callback*>(data)->callback;
            return true;
        // Version 1 tells the core that it may give its options through SET_CORE_OPTIONS, the form
        // noteOptions reads.
        case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION: *static_cast<unsigned*>(data) = 1; return true;
        case RETRO_ENVIRONMENT_SET_CORE_OPTIONS: noteOptions(static_cast<const retro_core_option_definition*>(data)); return true;
        case RETRO_ENVIRONMENT_GET_VARIABLE: return getVariable(static_cast<retro_variable*>(data));
        // A change is reported once: the answer clears the flag until an option is set again.
        case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
            *static_cast<bool*>(data) = seen.optionsChanged;
            seen.optionsChanged = false;
            return true;
        // The core gets the pointer itself, so the string behind systemFolder has to outlive its
        // use.
        case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY: *static_cast<const char**>(data) = seen.systemFolder; return true;
        case RETRO_ENVIRONMENT_SHUTDOWN:
            // The frame of the first request is kept; later requests leave it alone.
            if (!seen.shutdownAsked) seen.shutdownFrame = seen.frames;
            seen.shutdownAsked = true;
            return true;
        default: return false;
    }
}

// Null data means that the last picture stays on show: it counts as a frame and a dupe, and the
// stored picture is not touched.
void RETRO_CALLCONV videoRefresh(const void* data, unsigned width, unsigned height, size_t pitch) {
    ++seen.frames;
    seen.lastWasDupe = data == nullptr;
    if (data == nullptr) {
        ++seen.dupes;
        return;
    }
    seen.width = width;
    seen.height = height;
    // A wrong pitch is only counted here; the rows are still read by the pitch given and packed
    // without gaps.
    if (pitch != width * 4) ++seen.badPitch;
    seen.picture.resize(static_cast<size_t>(width) * height);
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(seen.picture.data() + static_cast<size_t>(y) * width,
                    static_cast<const uint8_t*>(data) + y * pitch, width * 4);
}

// The samples come in left and right pairs, of which the left is kept. samplesLastFrame holds the
// size of the latest batch alone, so the check on it expects one batch a frame.
size_t RETRO_CALLCONV audioBatch(const int16_t* data, size_t frames) {
    seen.samplesLastFrame = static_cast<int64_t>(frames);
    for (size_t i = 0; i < frames; ++i) {
        seen.samples.push_back(data[2 * i]);
        if (data[2 * i] != data[2 * i + 1]) seen.channelsDiffer = true;
    }
    return frames;
}

void RETRO_CALLCONV audioSample(int16_t, int16_t) {}
void RETRO_CALLCONV inputPoll() {}

int16_t RETRO_CALLCONV inputState(unsigned port, unsigned device, unsigned, unsigned id) {
    if (port != 0 || device != RETRO_DEVICE_JOYPAD) return 0;
    // The mask asks for all buttons in one answer, otherwise one bit is picked: with up (id 4)
    // held, held is 0x10, and 0x10 >> 4 gives 1.
    if (id == RETRO_DEVICE_ID_JOYPAD_MASK) return static_cast<int16_t>(seen.held);
    return (seen.held >> id) & 1 ? 1 : 0;
}

// The core as a frontend loads it: dlopen, or LoadLibrary for the Windows
// core under Wine.
#if defined(_WIN32)
void* loadLibrary(const std::string& path) { return reinterpret_cast<void*>(LoadLibraryA(path.c_str())); }
std::string loadError() { return "LoadLibrary failed with error " + std::to_string(GetLastError()); }
void* findSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
// RTLD_NOW makes a missing symbol fail here and not at some later call into the core.
void* loadLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
std::string loadError() { return dlerror(); }
void* findSymbol(void* library, const char* name) { return dlsym(library, name); }
#endif

// F is taken from the member of CoreEntryPoints given, so the cast follows the type declared
// there.
template <class F>
void bind(void* library, const char* name, F& to) {
    void* symbol = findSymbol(library, name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "FAIL: the core has no %s\n", name);
        std::exit(1);
    }
    to = reinterpret_cast<F>(symbol);
}

}  // namespace

CoreEntryPoints openCore(const std::string& path) {
    void* library = loadLibrary(path);
    if (library == nullptr) {
        std::fprintf(stderr, "FAIL: loading %s: %s\n", path.c_str(), loadError().c_str());
        std::exit(1);
    }
    CoreEntryPoints core{};
    bind(library, "retro_init", core.init);
    bind(library, "retro_deinit", core.deinit);
    bind(library, "retro_api_version", core.apiVersion);
    bind(library, "retro_get_system_info", core.getSystemInfo);
    bind(library, "retro_get_system_av_info", core.getSystemAvInfo);
    bind(library, "retro_set_environment", core.setEnvironment);
    bind(library, "retro_set_video_refresh", core.setVideoRefresh);
    bind(library, "retro_set_audio_sample", core.setAudioSample);
    bind(library, "retro_set_audio_sample_batch", core.setAudioSampleBatch);
    bind(library, "retro_set_input_poll", core.setInputPoll);
    bind(library, "retro_set_input_state", core.setInputState);
    bind(library, "retro_load_game", core.loadGame);
    bind(library, "retro_unload_game", core.unloadGame);
    bind(library, "retro_reset", core.reset);
    bind(library, "retro_run", core.run);
    bind(library, "retro_serialize_size", core.serializeSize);
    bind(library, "retro_serialize", core.serialize);
    bind(library, "retro_unserialize", core.unserialize);
    // The environment goes first, as libretro wants it set before retro_init.
    core.setEnvironment(environment);
    core.setVideoRefresh(videoRefresh);
    core.setAudioSample(audioSample);
    core.setAudioSampleBatch(audioBatch);
    core.setInputPoll(inputPoll);
    core.setInputState(inputState);
    return core;
}
