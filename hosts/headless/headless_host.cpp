#include "hosts/headless/headless_host.h"

#include <cerrno>
#include <ostream>

#include "hosts/middle/frame_presenter.h"
#include "hosts/headless/standard_streams.h"
#include "hosts/middle/screen_text.h"
#include "hosts/middle/session_stop.h"
#include "hosts/native/png_file.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/screen_image.h"
#include "program/state_json.h"

HeadlessHost::HeadlessHost(std::vector<Command> script, std::ostream& out) : script_(std::move(script)), out_(out) {}

void HeadlessHost::keyTestFoundNothing() {
    if (waiting_) {
        // Each empty key test during a wait lets one millisecond pass; the
        // commands after the wait run at the first key test after its end.
        // A loop that tests the keys and reads no clock (a title card, a
        // notice, the pause) cannot see how long it waits: after
        // quietTestsPerWait such tests the rest of the wait passes at once,
        // as in a wait for a key, so that no wait costs more than a moment.
        if (clock_.elapsedMs() < wait_end_ms_ && quiet_tests_ < quietTestsPerWait) {
            ++quiet_tests_;
            clock_.advance(1);
            return;
        }
        clock_.advanceTo(wait_end_ms_);
        waiting_ = false;
    }
    if (!runCommands()) throw SessionStop{SessionStop::Why::player, {}};
}

void HeadlessHost::waitForKey() {
    // Nothing but time can pass while the game blocks for a key: a wait in
    // progress, and any wait the script begins now, is over at once.
    for (;;) {
        if (waiting_) {
            clock_.advanceTo(wait_end_ms_);
            waiting_ = false;
        }
        if (keysWaiting() > 0) return;
        if (!runCommands()) throw SessionStop{SessionStop::Why::player, {}};
    }
}

TimeOfDay HeadlessHost::timeOfDay() {
    quiet_tests_ = 0;
    return clock_.timeOfDay();
}

void HeadlessHost::delay(int delay_ms) {
    quiet_tests_ = 0;
    clock_.advance(delay_ms);
}

void HeadlessHost::speaker(int frequency_hz) {
    quiet_tests_ = 0;
    endSoundingTone();
    if (frequency_hz > 0) {
        sounding_hz_ = frequency_hz;
        sounding_since_ms_ = clock_.elapsedMs();
    }
}

void HeadlessHost::endSoundingTone() {
    if (sounding_hz_ > 0) finished_tones_.push_back({sounding_hz_, clock_.elapsedMs() - sounding_since_ms_});
    // Back to silent, so that a second call adds no tone twice.
    sounding_hz_ = 0;
}

bool HeadlessHost::runCommands() {
    while (next_ < script_.size()) {
        const Command& command = script_[next_++];
        switch (command.kind) {
            case CommandKind::clock: clock_.setTimeOfDay(command.milliseconds); break;
            case CommandKind::key:
            case CommandKind::type:
                for (uint8_t character : command.keys) pushKey(character);
                if (!command.keys.empty()) return true;
                break;
            case CommandKind::wait:
                waiting_ = true;
                wait_end_ms_ = clock_.elapsedMs() + command.milliseconds;
                quiet_tests_ = 0;
                return true;
            default: {
                const std::string fault = runOutputCommand(command);
                if (!fault.empty()) throw SessionStop{SessionStop::Why::harnessFault, fault};
                break;
            }
        }
    }
    return false;
}

void HeadlessHost::runOpeningClockCommands() {
    while (next_ < script_.size() && script_[next_].kind == CommandKind::clock) {
        clock_.setTimeOfDay(script_[next_].milliseconds);
        // These commands count as done and runCommands() will not repeat them. Of several in a row
        // the last one sets the time.
        ++next_;
    }
}

std::string HeadlessHost::finishAfterExit() {
    endSoundingTone();
    while (next_ < script_.size()) {
        const Command& command = script_[next_++];
        if (!isOutputCommand(command.kind)) continue;
        std::string fault = runOutputCommand(command);
        if (!fault.empty()) return fault;
    }
    return {};
}

void HeadlessHost::printTones() {
    // Only finished tones: one still sounding is printed by a later "tones",
    // with its whole length.
    for (const Tone& tone : finished_tones_) out_ << "tone " << tone.frequency_hz << ' ' << tone.length_ms << '\n';
    // Each tone is printed once; the next "tones" begins with those finished after this one.
    finished_tones_.clear();
}

std::string HeadlessHost::runOutputCommand(const Command& command) {
    switch (command.kind) {
        case CommandKind::screen: out_ << "--- screen\n" << consoleText() << "---\n"; break;
        case CommandKind::state:
            out_ << (command.fields.empty() ? stateJson() : stateJson(command.fields)) << '\n';
            break;
        case CommandKind::pixel: out_ << pixelAt(command.x, command.y) << '\n'; break;
        case CommandKind::cell: {
            const ConsoleCell cell = consoleCell(command.x, command.y);
            out_ << static_cast<int>(cell.character) << ' ' << static_cast<int>(cell.foreground) << ' '
                 << static_cast<int>(cell.background) << '\n';
            break;
        }
        case CommandKind::shot: {
            ScreenImage image;
            screenAsRgb(image, false);
            std::string error;
            if (!writePng(command.file, image, &error))
                return "script line " + std::to_string(command.line) +
                       ": shot not written: " + (error.empty() ? command.file : error);
            break;
        }
        case CommandKind::tones: printTones(); break;
        case CommandKind::mode: out_ << (inGraphicsMode() ? "graphics" : "text") << '\n'; break;
        default: break;
    }
    return flushedWhole(out_) ? std::string() : standardOutputFault(errno);
}
