// A save state of the core: where the game stands on the frames (frame,
// clock, time of day at its start), the pad's mapping as it stands (a
// direction held and repeating, the quit chord half held) and when the last
// key came (the cursor's blink), and the recording of the game so far, in a
// fixed size that the frontend is told once. The recording replays to that
// moment exactly, so a state restored, a rewind or a run-ahead gives the
// same game, frame for frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/libretro/libretro_host.h"
#include "hosts/middle/gamepad_map.h"

struct CoreState {
    FrameMoment moment;
    GamepadMapper mapper;
    double lastKeyMs = 0;
    std::vector<uint8_t> recording;
};

// The fixed size of every state, and so the most a recording in it holds.
// The layout: "VARNSTA" and its version, the frame, the clock, the day's
// start, the recording's length and where it starts (each 8 bytes, little
// end first), when the last key came (a double), the mapping, the
// recording; zeros to the end.
constexpr size_t coreStateBytes = 4 * 1024 * 1024;
constexpr size_t coreStateHeaderBytes = 56 + ((sizeof(GamepadMapper) + 7) / 8) * 8;
constexpr size_t coreStateMaxRecording = coreStateBytes - coreStateHeaderBytes;

// False when it does not fit size bytes.
bool writeCoreState(const CoreState& state, uint8_t* out, size_t size);
// None when the bytes are no state of this core.
std::optional<CoreState> readCoreState(const uint8_t* in, size_t size);
