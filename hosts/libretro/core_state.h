// A save state of the core: where the game stands on the frames (frame,
// clock, time of day at its start) and the recording of the game so far,
// in a fixed size that the frontend is told once. The recording replays to
// that moment exactly, so a state restored, a rewind or a run-ahead gives
// the same game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/libretro/libretro_host.h"

struct CoreState {
    FrameMoment moment;
    std::vector<uint8_t> recording;
};

// The fixed size of every state, and so the most a recording in it holds.
constexpr size_t coreStateBytes = 4 * 1024 * 1024;
constexpr size_t coreStateHeaderBytes = 40;
constexpr size_t coreStateMaxRecording = coreStateBytes - coreStateHeaderBytes;

// False when it does not fit size bytes.
bool writeCoreState(const CoreState& state, uint8_t* out, size_t size);
// None when the bytes are no state of this core.
std::optional<CoreState> readCoreState(const uint8_t* in, size_t size);
