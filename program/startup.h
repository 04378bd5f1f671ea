// The program from start to end: menu, graphics, title, play, farewell.
// Every host's main attaches itself to the machine and calls this; it ends
// only by throwing ProgramExit.
#pragma once

#include <string>

[[noreturn]] void runVarnastelle();

// The data path the game starts with, before the menu (recordings note it).
std::string startingDataPath();
