// The test frontend's hold on a libretro core: the core loaded with dlopen,
// its entry points, and the frontend's side of every callback (the
// environment, the picture, the sound, the RetroPad and the keyboard), as a
// frontend such as RetroArch gives them, with what the core asked for kept
// for the checks.
#pragma once

#include <libretro.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CoreEntryPoints {
    void (*init)();
    void (*deinit)();
    unsigned (*apiVersion)();
    void (*getSystemInfo)(retro_system_info*);
    void (*getSystemAvInfo)(retro_system_av_info*);
    void (*setEnvironment)(retro_environment_t);
    void (*setVideoRefresh)(retro_video_refresh_t);
    void (*setAudioSample)(retro_audio_sample_t);
    void (*setAudioSampleBatch)(retro_audio_sample_batch_t);
    void (*setInputPoll)(retro_input_poll_t);
    void (*setInputState)(retro_input_state_t);
    bool (*loadGame)(const retro_game_info*);
    void (*unloadGame)();
    void (*reset)();
    void (*run)();
    size_t (*serializeSize)();
    bool (*serialize)(void*, size_t);
    bool (*unserialize)(const void*, size_t);
};

// What the frontend saw of the core.
struct FrontendRecord {
    bool noGameDeclared = false;
    bool pixelFormatXrgb = false;
    int descriptors = 0;  // input descriptors the core named
    std::vector<std::string> descriptorTexts;
    std::map<std::string, std::string> optionDefaults;  // key: default value
    retro_keyboard_event_t keyboard = nullptr;
    bool shutdownAsked = false;
    int64_t shutdownFrame = -1;
    const char* systemFolder = "";
    std::map<std::string, std::string> optionValues;  // what the player chose
    bool optionsChanged = false;

    // The picture on show (0x00RRGGBB, 640x480) and whether the last frame
    // was a dupe; the samples so far (left channel; the right must match).
    std::vector<uint32_t> picture;
    unsigned width = 0, height = 0;
    bool lastWasDupe = false;
    int64_t dupes = 0;
    int64_t frames = 0;
    std::vector<int16_t> samples;
    int64_t samplesLastFrame = 0;
    bool channelsDiffer = false;
    int64_t badPitch = 0;

    // The RetroPad's buttons held (bit RETRO_DEVICE_ID_JOYPAD_*).
    uint32_t held = 0;
};

extern FrontendRecord seen;

// Loads the core and connects the callbacks; exits with a message naming
// what failed.
CoreEntryPoints openCore(const std::string& path);
