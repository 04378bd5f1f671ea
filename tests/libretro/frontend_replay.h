// A recording of any build played by the core: put in a save state and
// restored, so that the core replays it as fast as it goes to its end;
// the picture of the frame after is written as a PNG.
#pragma once

// 0 when the core took the state and showed a frame, 1 with a FAIL line.
int replayRecording(const char* core_path, const char* recording, const char* png);
