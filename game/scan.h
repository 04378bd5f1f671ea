// The corner rule: one synchronous pass over the board in which each cell
// takes the colour of a corner of its own that is all one colour.
#pragma once

void scanBoard();
