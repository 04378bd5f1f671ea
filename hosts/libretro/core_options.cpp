/*
 * Declares the two switches to the frontend and reads them back by the same keys. A frontend is
 * offered the full definitions or the plain variables, but the reading is one for both, since the
 * values are "on" and "off" in each.
 */
#include "hosts/libretro/core_options.h"

#include <cstring>

namespace {

constexpr const char* marksKey = "varnastelle_colour_marks";
constexpr const char* repeatKey = "varnastelle_pad_repeat";

// The defaults stand in three places: the last field here, the first value in variables, and
// CoreOptions itself. They have to change together, or the start would depend on the frontend.
const retro_core_option_definition definitions[] = {
    {marksKey,
     "Colour marks",
     "Marks each board cell and the cursor block with its colour's hex digit, for players who tell colours apart "
     "poorly.",
     {{"off", nullptr}, {"on", nullptr}, {nullptr, nullptr}},
     "off"},
    {repeatKey,
     "Pad direction repeat",
     "A direction held on the d-pad or the stick moves the cursor block again and again, as a held key does.",
     {{"on", nullptr}, {"off", nullptr}, {nullptr, nullptr}},
     "on"},
    {nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr},
};

// For a frontend without core options: the same, first value the default.
const retro_variable variables[] = {
    {marksKey, "Colour marks; off|on"},
    {repeatKey, "Pad direction repeat; on|off"},
    {nullptr, nullptr},
};

bool isOn(retro_environment_t environment, const char* key, bool fallback) {
    retro_variable variable{key, nullptr};
    // The fallback serves only where the frontend gives no value; a value other than "on" counts
    // as off.
    if (!environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) || variable.value == nullptr) return fallback;
    return std::strcmp(variable.value, "on") == 0;
}

}  // namespace

void declareCoreOptions(retro_environment_t environment) {
    unsigned version = 0;
    if (!environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version)) version = 0;
    // A frontend that reports version 1 or later but refuses the definitions still gets the plain
    // variables below.
    if (version >= 1 && environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS, const_cast<retro_core_option_definition*>(definitions)))
        return;
    environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(variables));
}

CoreOptions readCoreOptions(retro_environment_t environment) {
    const CoreOptions defaults;
    return {isOn(environment, marksKey, defaults.colourMarks), isOn(environment, repeatKey, defaults.padRepeat)};
}

bool coreOptionsChanged(retro_environment_t environment) {
    bool changed = false;
    return environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &changed) && changed;
}
