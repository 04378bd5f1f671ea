/*
 * Shows the logo, then a version card, each until a keypress.
 */
#pragma once

void runTitleSequence();
