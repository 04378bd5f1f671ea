// The ALSA library writes its own complaints to standard error as SDL tries
// its devices ("ALSA lib confmisc.c:855:(parse_card) cannot find card
// '0'" and half a dozen more on a machine with no sound card), before the
// window's one line that says there is no sound and why (SDL's error
// holds ALSA's reason). They are silenced here.
#pragma once

// Before SDL's audio starts: the library SDL loads for ALSA, if there is
// one, is given a handler that drops its messages. Elsewhere it does
// nothing.
void quietAlsaMessages();
