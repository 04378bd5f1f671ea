#include "hosts/libretro/core_state.h"

#include <cstring>

namespace {

// "VARNSTA" and the layout's version.
constexpr uint8_t magic[8] = {'V', 'A', 'R', 'N', 'S', 'T', 'A', 1};

void putWord(uint8_t* at, uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t word(const uint8_t* at) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}

}  // namespace

bool writeCoreState(const CoreState& state, uint8_t* out, size_t size) {
    if (size < coreStateHeaderBytes || state.recording.size() > size - coreStateHeaderBytes) return false;
    std::memcpy(out, magic, sizeof magic);
    putWord(out + 8, static_cast<uint64_t>(state.moment.frame));
    putWord(out + 16, static_cast<uint64_t>(state.moment.elapsedMs));
    putWord(out + 24, static_cast<uint64_t>(state.moment.dayStartMs));
    putWord(out + 32, state.recording.size());
    std::memcpy(out + coreStateHeaderBytes, state.recording.data(), state.recording.size());
    std::memset(out + coreStateHeaderBytes + state.recording.size(), 0,
                size - coreStateHeaderBytes - state.recording.size());
    return true;
}

std::optional<CoreState> readCoreState(const uint8_t* in, size_t size) {
    if (size < coreStateHeaderBytes || std::memcmp(in, magic, sizeof magic) != 0) return std::nullopt;
    const uint64_t length = word(in + 32);
    if (length > size - coreStateHeaderBytes) return std::nullopt;
    CoreState state;
    state.moment.frame = static_cast<int64_t>(word(in + 8));
    state.moment.elapsedMs = static_cast<int64_t>(word(in + 16));
    state.moment.dayStartMs = static_cast<int64_t>(word(in + 24));
    if (state.moment.frame < 0 || state.moment.elapsedMs < 0) return std::nullopt;
    state.recording.assign(in + coreStateHeaderBytes, in + coreStateHeaderBytes + length);
    return state;
}
