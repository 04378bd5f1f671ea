// What a host shows of the machine's screen, frame by frame: the picture as
// 0x00RRGGBB (graphics mode's colour numbers through the palette, text mode
// as renderScreen draws the console), the part of it that changed since the
// frame shown last, whether all of it has to go (the first frame, a change
// of mode, or the host asks), and the colour marks over it with where they
// came or went. The window and the page share it and only put what it
// gives where they show it; it knows neither.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/middle/colour_aid.h"
#include "hosts/middle/pixel_rect.h"
#include "machine/screen_image.h"

// The machine's screen as RGB bytes, as the hosts show it and a shot saves
// it; in text mode with the underline cursor when show_cursor.
void screenAsRgb(ScreenImage& image, bool show_cursor);

// The smallest rectangle holding every pixel in which two pictures of
// width x height pixels of pixel_bytes bytes each differ; empty when none.
PixelRect changedRect(const uint8_t* now, const uint8_t* before, int width, int height, int pixel_bytes);

class FramePresenter {
public:
    struct Frame {
        int width = 0, height = 0;  // 640x480 in graphics mode, 640x400 in text mode
        bool graphics = false;
        // All of the picture is to go, marks and all: nothing comparable is
        // on show.
        bool whole = false;
        // The screen's pixels that changed since the frame shown last; all
        // of them when whole.
        PixelRect changed;
        // The colour marks go over this frame (marks()), and where marks
        // came or went since the frame shown last (all of them when whole).
        bool withMarks = false;
        PixelRect marksChanged;
        // The whole picture as it is now, width pixels a row.
        const uint32_t* rgb = nullptr;
        // Nothing differs from the frame on show.
        bool unchanged() const { return !whole && changed.empty() && marksChanged.empty(); }
    };

    // The frame to show now, which is then taken as on show: with the text
    // cursor when show_cursor, whole when the host asks (its picture was
    // lost, or its place changed), with the colour marks when with_marks.
    const Frame& next(bool show_cursor, bool whole, bool with_marks);
    // The frame last given did not reach the screen: the next one is whole.
    void forget();

    // The colour marks as the machine's areas stand (laid out afresh only
    // when those changed).
    const std::vector<MarkRect>& marks();

private:
    const uint8_t* compared(bool graphics, bool show_cursor, int& width, int& height, int& pixel_bytes);
    void takeMarks(bool with_marks, bool whole);
    void convert(const uint8_t* picture, int pixel_bytes);

    Frame frame;
    // What is on show, in the form it is compared in: graphics mode's colour
    // numbers, or text mode's RGB bytes; empty when nothing comparable is.
    std::vector<uint8_t> shown;
    std::vector<uint32_t> rgb;  // the picture on show as 0x00RRGGBB

    // The text screen as renderScreen draws it, without and with the
    // cursor: each kept until the screen changes, so that a blink draws
    // nothing anew.
    struct TextImage {
        ScreenImage image;
        unsigned long revision = 0;
        bool valid = false;
    };
    std::array<TextImage, 2> textImages;

    std::vector<MarkRect> standing;  // as the machine's areas stand
    unsigned long laidOutRevision = 0;
    bool laidOut = false;
    // The marks on show, and the areas' revision they were laid out at
    // (when the frame on show had marks at all).
    std::vector<MarkRect> marksOnShow;
    unsigned long marksOnShowRevision = 0;
    bool marksOnShowLaidOut = false;
};
