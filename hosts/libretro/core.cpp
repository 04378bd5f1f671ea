/*
 * Carries one game between the frontend's callbacks and the game's own thread: each run polls the
 * input, turns it into keys, gives the game a frame, then hands out the picture and the samples.
 * Time here is the count of frames, so the pad's repeat and the last key's time follow the game
 * and not the real clock. The drive must be open before a game is made, since the game takes its
 * folder. A restored state replaces the game, the mapper, the frame count and the last key's time
 * together.
 */
#include "hosts/libretro/core.h"

#include <algorithm>
#include <cstdio>

#include "hosts/libretro/core_clock.h"
#include "hosts/libretro/core_keyboard.h"
#include "hosts/libretro/core_pad.h"
#include "hosts/libretro/core_state.h"
#include "machine/graphics.h"

namespace {

// What a game's recording may take: a state's room, less the end that
// closes the copy a state holds (RecordingWriter::copyEndedHere).
constexpr size_t recordingRoom = coreStateMaxRecording - 16;

}  // namespace

bool Core::load() {
    const char* system_folder = nullptr;
    if (!callbacks_.environment(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &system_folder)) system_folder = nullptr;
    std::string error;
    if (!drive_.open(system_folder, error)) {
        std::fprintf(stderr, "varnastelle_libretro: %s\n", error.c_str());
        return false;
    }
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!callbacks_.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) return false;
    // A refusal is let pass here, unlike the pixel format's: the descriptors only name the
    // controls, while the picture is handed over as 32-bit words.
    callbacks_.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS,
                           const_cast<retro_input_descriptor*>(retroPadDescriptors().data()));
    takeOptions();
    // On or off, the machine keeps the areas the game names from its first
    // drawing: the option switched on marks a board already drawn.
    keepColourAreas(true);
    newGame();
    return true;
}

void Core::newGame() {
    game_.reset();  // the game before, stopped and joined first: the machine is one
    frames_ = 0;
    shutdownAsked_ = false;
    mapper_.reset();
    video_.forget();
    video_.keyCame(0);
    game_ = std::make_unique<CoreGame>(drive_.folder(), recordingRoom);
    FrameMoment start;
    start.dayStartMs = coreStartOfDayMs();
    game_->startNew(start);
}

// The game goes before the drive, whose close may delete the folder the game was given.
void Core::unload() {
    game_.reset();
    drive_.close();
}

void Core::reset() {
    if (game_) newGame();
}

void Core::takeOptions() {
    options_ = readCoreOptions(callbacks_.environment);
    mapper_.setRepeat(options_.padRepeat);
}

// The pad's keys and the typed ones, in the order they came.
std::vector<PadKey> Core::frameKeys(double now_ms) {
    std::vector<PadKey> keys;
    const PadScreen screen = inGraphicsMode() ? PadScreen::graphics : PadScreen::text;
    mapper_.update(readRetroPad(callbacks_.inputState), screen, now_ms, keys);
    // Copied and cleared under one lock, so a key typed meanwhile on another thread is neither
    // lost nor given twice.
    std::lock_guard<std::mutex> held(typedLock_);
    keys.insert(keys.end(), typed_.begin(), typed_.end());
    typed_.clear();
    return keys;
}

void Core::run() {
    if (!game_) return;
    callbacks_.inputPoll();
    if (coreOptionsChanged(callbacks_.environment)) takeOptions();
    const double now_ms = frameMs();
    const std::vector<PadKey> keys = frameKeys(now_ms);
    if (!keys.empty()) video_.keyCame(now_ms);
    if (!game_->ended()) {
        game_->host().giveKeys(keys);
        game_->runFrame();
    }
    // Asked once for each game: the frontend may call run again before it acts on it, and then
    // still gets a picture and silence.
    if (game_->ended() && !shutdownAsked_) {
        shutdownAsked_ = true;
        callbacks_.environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
    }
    present(now_ms);
    sound();
    ++frames_;
}

void Core::present(double now_ms) {
    const uint32_t* picture = video_.frame(now_ms, options_.colourMarks);
    callbacks_.video(picture, CoreVideo::width, CoreVideo::height, CoreVideo::width * sizeof(uint32_t));
}

// The frame's samples, the same on both channels; silence once the game
// has ended.
void Core::sound() {
    if (game_->ended()) {
        std::fill(samples_.begin(), samples_.end(), 0);
    } else {
        game_->host().renderFrameSamples(samples_.data());
    }
    // Sample i goes to places 2i and 2i + 1, so sample 3 fills 6 and 7. The batch callback counts
    // such pairs, hence samples_.size() below.
    for (size_t i = 0; i < samples_.size(); ++i) stereo_[2 * i] = stereo_[2 * i + 1] = samples_[i];
    callbacks_.audio(stereo_.data(), samples_.size());
}

size_t Core::stateSize() const { return coreStateBytes; }

bool Core::serialize(void* data, size_t size) {
    if (!game_) return false;
    CoreState state{game_->host().moment(), mapper_, video_.lastKeyMs(), game_->recordingSoFar()};
    if (state.recording.empty()) return false;
    return writeCoreState(state, static_cast<uint8_t*>(data), size);
}

bool Core::unserialize(const void* data, size_t size) {
    std::optional<CoreState> state = readCoreState(static_cast<const uint8_t*>(data), size);
    if (!state) return false;
    // The next game's recording is judged while the present one still stands, so a refusal costs
    // nothing. Only then is the old game stopped, before startPrepared starts the new thread.
    auto next = std::make_unique<CoreGame>(drive_.folder(), recordingRoom);
    if (const std::optional<std::string> refused = next->prepareFrom(std::move(state->recording))) {
        std::fprintf(stderr, "varnastelle_libretro: %s\n", refused->c_str());
        return false;  // the game goes on as it was
    }
    game_.reset();
    game_ = std::move(next);
    game_->startPrepared(state->moment);
    // A recording can pass prepareFrom and still fail in the replay. The old game is gone by then,
    // so a new one starts and the frontend hears that the restoring failed.
    if (game_->ended() && game_->end().how == SessionEnd::How::badRecording) {
        std::fprintf(stderr, "varnastelle_libretro: %s\n", game_->end().message.c_str());
        newGame();
        return false;
    }
    // The saved frame has been run already: a state of frame 99 goes on with 100.
    frames_ = state->moment.frame + 1;
    shutdownAsked_ = false;
    // The saved mapper brings the repeat setting of its own time, so the player's present choice
    // is put back over it.
    const bool repeat = options_.padRepeat;
    mapper_ = state->mapper;
    mapper_.setRepeat(repeat);
    video_.forget();
    video_.keyCame(state->lastKeyMs);
    return true;
}

void Core::keyboard(bool down, unsigned keycode, uint32_t character, uint16_t modifiers) {
    if (!down) return;
    std::lock_guard<std::mutex> held(typedLock_);
    keyboardKeys(keycode, character, modifiers, typed_);
}
