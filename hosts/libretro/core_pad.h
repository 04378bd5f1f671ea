// The RetroPad as the gamepad of the window and the page: its buttons by
// their place (RetroPad B, the bottom one, is a standard pad's A, and so
// on), handed to the one mapping (hosts/middle/gamepad_map.h), and the
// frontend's input descriptors in that mapping's own words.
#pragma once

#include <libretro.h>

#include <vector>

#include "hosts/middle/gamepad_map.h"

// Player one's RetroPad and left stick as they are now.
PadState readRetroPad(retro_input_state_t input_state);

// Every control of the mapping, ended by the empty descriptor the frontend
// looks for; the texts last as long as the core is loaded.
const std::vector<retro_input_descriptor>& retroPadDescriptors();
