/*
 * Brings the machine's parts to their starting state under one host.
 */
#include "machine/power_on.h"

#include "machine/console.h"
#include "machine/dos_files.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"

void attachHost(Host& host) {
    setCurrentHost(host);
    resetGraphicsDevice();
    resetConsole();
    resetKeyboard();
    resetDosFiles();
    // The count carries on from an earlier run, so raising it marks the reset screen as new.
    markScreenChanged();
}
