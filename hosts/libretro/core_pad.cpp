/*
 * Reads the RetroPad into the standard pad's state and describes its controls to the frontend.
 * Both go by the one table of places, so a button's action and its text cannot drift apart. The
 * texts are looked up in the shared mapping's rows by the control's name, and are built once, at
 * the first call.
 */
#include "hosts/libretro/core_pad.h"

#include <string>

namespace {

// Each RetroPad button, the standard pad's button in its place, and that
// button's name in the mapping's rows.
struct PadPlace {
    unsigned id;
    PadButton button;
    const char* mappingName;
    const char* direction;  // for the d-pad: its arrow, in the descriptor's words
};

// The face buttons are crossed on purpose: the two pads give the same letters to different places,
// and the place decides.
const PadPlace places[] = {
    {RETRO_DEVICE_ID_JOYPAD_B, PadButton::a, "A", nullptr},
    {RETRO_DEVICE_ID_JOYPAD_A, PadButton::b, "B", nullptr},
    {RETRO_DEVICE_ID_JOYPAD_Y, PadButton::x, "X", nullptr},
    {RETRO_DEVICE_ID_JOYPAD_X, PadButton::y, "Y", nullptr},
    {RETRO_DEVICE_ID_JOYPAD_L, PadButton::leftShoulder, "LB", nullptr},
    {RETRO_DEVICE_ID_JOYPAD_R, PadButton::rightShoulder, "RB", nullptr},
    {RETRO_DEVICE_ID_JOYPAD_L2, PadButton::leftTrigger, "LT", nullptr},
    {RETRO_DEVICE_ID_JOYPAD_R2, PadButton::rightTrigger, "RT", nullptr},
    {RETRO_DEVICE_ID_JOYPAD_START, PadButton::start, "Start", nullptr},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, PadButton::back, "Back", nullptr},
    {RETRO_DEVICE_ID_JOYPAD_UP, PadButton::up, "d-pad or left stick", "Up"},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, PadButton::down, "d-pad or left stick", "Down"},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, PadButton::left, "d-pad or left stick", "Left"},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, PadButton::right, "d-pad or left stick", "Right"},
};

// Brings the 16-bit range to -1.0 up to just under 1.0: -32768 gives -1.0 and 16384 gives 0.5.
double stickAxis(int16_t value) { return value / 32768.0; }

// The four directions share one row of the mapping, so the arrow's name is put before the row's
// words, as "Up (...)". A control without a row is described by its bare name.
std::string describe(const PadPlace& place, const std::vector<PadMappingRow>& rows) {
    for (const PadMappingRow& row : rows) {
        if (std::string(row.control) != place.mappingName) continue;
        const std::string what = std::string(row.inPlay) + "; text screens: " + row.onTextScreens;
        return place.direction ? std::string(place.direction) + " (" + what + ")" : what;
    }
    return place.mappingName;
}

}  // namespace

PadState readRetroPad(retro_input_state_t input_state) {
    PadState state;
    // Port 0 is player one; an answer other than zero means the button is held.
    for (const PadPlace& place : places) state.set(place.button, input_state(0, RETRO_DEVICE_JOYPAD, 0, place.id) != 0);
    state.stickX = stickAxis(input_state(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X));
    state.stickY = stickAxis(input_state(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y));
    return state;
}

const std::vector<retro_input_descriptor>& retroPadDescriptors() {
    // Static because the descriptors below point into these strings. The list has to be complete
    // before the first c_str() is taken and must not change afterwards.
    static const std::vector<std::string> texts = [] {
        const std::vector<PadMappingRow> rows = padMappingRows();
        std::vector<std::string> out;
        for (const PadPlace& place : places) out.push_back(describe(place, rows));
        out.push_back("Left stick X (as the d-pad)");
        out.push_back("Left stick Y (as the d-pad)");
        return out;
    }();
    static const std::vector<retro_input_descriptor> descriptors = [] {
        std::vector<retro_input_descriptor> out;
        // Walks the texts in the order they were added: the places first, then stick X, then stick
        // Y. A control added to one list needs the same position in the other, or the texts after
        // it shift.
        size_t i = 0;
        for (const PadPlace& place : places) out.push_back({0, RETRO_DEVICE_JOYPAD, 0, place.id, texts[i++].c_str()});
        out.push_back({0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X, texts[i++].c_str()});
        out.push_back({0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y, texts[i++].c_str()});
        out.push_back({0, 0, 0, 0, nullptr});
        return out;
    }();
    return descriptors;
}
