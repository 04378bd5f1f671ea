// The test frontend's comparisons with the headless driver's output.
#pragma once

// The core's frame (640x480) against the driver's shot of the same game:
// a graphics shot (640x480) pixel for pixel; a text shot (640x400) as the
// window shows it in the 4:3 area (the layout rule and the sharp scaler).
// 0 when every pixel is the same, 1 with the count and the first that
// differs.
int comparePictures(const char* core_png, const char* headless_png);

// The core's frame with the colour marks on against the driver's shot,
// which never has them: they differ only where the marks are, in their
// two inks (black and white), and in no fewer pixels than a mark for each
// of the board's 64 cells takes.
int compareMarks(const char* core_png, const char* headless_png);

// The core's sound (16-bit mono at 44.1 kHz) against the driver's "tone F
// L" lines: each tone a run of samples of its length that is exactly the
// square wave of its frequency, from a rising edge, in the same order, with
// silence between the runs and nothing else sounding.
int compareTones(const char* core_pcm, const char* headless_output);
