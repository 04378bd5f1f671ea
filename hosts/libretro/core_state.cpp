/*
 * Packs a save state into one block of bytes and takes it apart again, with the same fixed offsets
 * on both sides. The reader checks the mark, the header's size and the recording's length before
 * it copies anything, and gives none when one of them does not fit.
 */
#include "hosts/libretro/core_state.h"

#include <cstring>
#include <type_traits>

// The mapping goes into the state as its bytes: a state is restored by the
// build that made it (the recording's header says which game made it).
static_assert(std::is_trivially_copyable_v<GamepadMapper>);

namespace {

constexpr uint8_t magic[8] = {'V', 'A', 'R', 'N', 'S', 'T', 'A', 2};

void putWord(uint8_t* at, uint64_t value) {
    // Shifted out byte by byte, so the order does not hang on the processor: 0x0102 is stored as
    // 02, 01, then six zeros.
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t word(const uint8_t* at) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}

}  // namespace

bool writeCoreState(const CoreState& state, uint8_t* out, size_t size) {
    // The size is compared first, so that the subtraction cannot wrap below zero.
    if (size < coreStateHeaderBytes || state.recording.size() > size - coreStateHeaderBytes) return false;
    std::memset(out, 0, size);
    std::memcpy(out, magic, sizeof magic);
    putWord(out + 8, static_cast<uint64_t>(state.moment.frame));
    putWord(out + 16, static_cast<uint64_t>(state.moment.elapsedMs));
    putWord(out + 24, static_cast<uint64_t>(state.moment.dayStartMs));
    putWord(out + 32, state.recording.size());
    // The header grows with the mapper, rounded up to 8 bytes: a mapper of 20 bytes would make it
    // 56 + 24 = 80. The reader thus refuses a state whose header has another size.
    putWord(out + 40, coreStateHeaderBytes);
    std::memcpy(out + 48, &state.lastKeyMs, sizeof state.lastKeyMs);
    std::memcpy(out + 56, &state.mapper, sizeof state.mapper);
    std::memcpy(out + coreStateHeaderBytes, state.recording.data(), state.recording.size());
    return true;
}

std::optional<CoreState> readCoreState(const uint8_t* in, size_t size) {
    if (size < coreStateHeaderBytes || std::memcmp(in, magic, sizeof magic) != 0) return std::nullopt;
    const uint64_t length = word(in + 32);
    if (word(in + 40) != coreStateHeaderBytes || length > size - coreStateHeaderBytes) return std::nullopt;
    CoreState state;
    state.moment.frame = static_cast<int64_t>(word(in + 8));
    state.moment.elapsedMs = static_cast<int64_t>(word(in + 16));
    state.moment.dayStartMs = static_cast<int64_t>(word(in + 24));
    if (state.moment.frame < 0 || state.moment.elapsedMs < 0) return std::nullopt;
    std::memcpy(&state.lastKeyMs, in + 48, sizeof state.lastKeyMs);
    std::memcpy(&state.mapper, in + 56, sizeof state.mapper);
    state.recording.assign(in + coreStateHeaderBytes, in + coreStateHeaderBytes + length);
    return state;
}
