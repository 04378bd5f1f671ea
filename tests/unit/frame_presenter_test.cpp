// The frames every host shows: the rectangle of a picture that changed, the
// picture as RGB, what goes whole, what a blink redraws, and where colour
// marks came or went.
#include "hosts/middle/frame_presenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "machine/console.h"
#include "machine/graphics.h"
#include "unit/test_host.h"

// Kept outside the unnamed namespace: gtest finds a printer through the namespace of the printed
// type, and that lookup does not see into an unnamed namespace nested there. Inside it, a failed
// comparison would not print as "x,y wxh".
std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
    return out << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

namespace {

// The rectangle as a plain pixel by pixel comparison finds it.
PixelRect slowChangedRect(const std::vector<uint8_t>& now, const std::vector<uint8_t>& before, int width, int height,
                          int pixel_bytes) {
    // The bounds start inside out, so the first differing byte sets all four through min and max.
    // right and bottom are exclusive, one past the last change, which makes width and height plain
    // differences at the end.
    int left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int b = 0; b < pixel_bytes; ++b) {
                // Rows follow each other without padding. The cast comes first so that the
                // multiplication is done in size_t, not int.
                const size_t i = (static_cast<size_t>(y) * width + x) * pixel_bytes + b;
                if (now[i] == before[i]) continue;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    // Any difference makes right at least 1, so 0 can only mean equal pictures. Without this
    // return the starting bounds would give a rectangle of negative size.
    if (right == 0) return {};
    return {left, top, right - left, bottom - top};
}

TEST(ChangedRect, FindsTheSmallestRectangleHoldingEveryChange) {
    struct Byte {
        int x, y, byte;  // which byte of the pixel
    };
    struct Case {
        const char* what;
        std::vector<Byte> changes;
        PixelRect expected;
    };
    constexpr int w = 640, h = 480;
    // Expected sizes count both end pixels. For "two far apart", x runs from 3 to 600, so 598
    // wide, and y from 10 to 400, so 391 high. In the last case the edges come from different
    // rows: top from the first change, left from the second, right and bottom from the third.
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"top-left corner", {{0, 0, 0}}, {0, 0, 1, 1}},
        {"top-right corner", {{w - 1, 0, 0}}, {w - 1, 0, 1, 1}},
        {"bottom-left corner", {{0, h - 1, 0}}, {0, h - 1, 1, 1}},
        {"bottom-right corner", {{w - 1, h - 1, 0}}, {w - 1, h - 1, 1, 1}},
        {"top edge", {{317, 0, 0}}, {317, 0, 1, 1}},
        {"bottom edge", {{5, h - 1, 0}}, {5, h - 1, 1, 1}},
        {"left edge", {{0, 241, 0}}, {0, 241, 1, 1}},
        {"right edge", {{w - 1, 13, 0}}, {w - 1, 13, 1, 1}},
        {"the last byte of a pixel", {{9, 9, 2}}, {9, 9, 1, 1}},
        {"a whole row", {{0, 200, 0}, {w - 1, 200, 0}}, {0, 200, w, 1}},
        {"two far apart", {{600, 10, 1}, {3, 400, 0}}, {3, 10, 598, 391}},
        {"the widest row not the first", {{300, 50, 0}, {2, 60, 0}, {630, 70, 0}}, {2, 50, 629, 21}},
    };
    for (const int pixel_bytes : {1, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (pixel_bytes == 1 ? ", colour numbers" : ", RGB"));
            std::vector<uint8_t> before(static_cast<size_t>(w) * h * pixel_bytes, 7), now = before;
            for (const Byte& b : c.changes) {
                // A pixel of one byte has no byte 1 or 2; using the listed number there would
                // change a neighbouring pixel and make the expected rectangle wrong.
                const int byte = pixel_bytes == 1 ? 0 : b.byte;
                // XOR with a bit that is set always alters the byte: 7 becomes 0x47.
                now[(static_cast<size_t>(b.y) * w + b.x) * pixel_bytes + byte] ^= 0x40;
            }
            EXPECT_EQ(changedRect(now.data(), before.data(), w, h, pixel_bytes), c.expected);
        }
    }
}

TEST(ChangedRect, AgreesWithAPixelByPixelComparisonOnRandomChanges) {
    // The seed is fixed, so a failing round number names the same pictures on every run.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const int pixel_bytes = round % 2 == 0 ? 1 : 3;
        // Sizes go from 1x1 up to 70x20, so single columns, single rows and odd widths come up,
        // and changes often touch an edge.
        const int w = 1 + static_cast<int>(random() % 70), h = 1 + static_cast<int>(random() % 20);
        std::vector<uint8_t> before(static_cast<size_t>(w) * h * pixel_bytes);
        for (uint8_t& b : before) b = static_cast<uint8_t>(random());
        std::vector<uint8_t> now = before;
        const int changes = static_cast<int>(random() % 5);
        // The XOR value is 1 to 255, never 0, so one hit always changes its byte. Two hits on the
        // same byte may still cancel out, which is why the expected rectangle is found from the
        // buffers and not from the places chosen. With no changes the two pictures stay equal.
        for (int i = 0; i < changes; ++i) now[random() % now.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(changedRect(now.data(), before.data(), w, h, pixel_bytes),
                  slowChangedRect(now, before, w, h, pixel_bytes));
    }
}

// The presenter's picture against the screen as a shot takes it.
void expectPictureIsTheScreen(const FramePresenter::Frame& frame, bool show_cursor) {
    ScreenImage image;
    screenAsRgb(image, show_cursor);
    ASSERT_EQ(frame.width, image.width);
    ASSERT_EQ(frame.height, image.height);
    for (size_t i = 0; i < static_cast<size_t>(image.width) * image.height; ++i) {
        const uint8_t* p = image.rgb.data() + i * 3;
        // Packed as 0x00RRGGBB: bytes 1, 2, 3 give 0x010203. The top byte of the frame's pixel has
        // to be zero for the comparison to hold.
        const uint32_t rgb = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        ASSERT_EQ(frame.rgb[i], rgb) << "pixel " << i % image.width << "," << i / image.width;
    }
}

TEST(FramePresenter, ShowsOnlyWhatChangedOfTheGraphicsScreen) {
    TestHost host;
    initGraphics();
    FramePresenter presenter;
    // next() hands back a reference, so throughout these tests a frame is checked before next() is
    // called again.
    const FramePresenter::Frame& first = presenter.next(false, false, false);
    EXPECT_TRUE(first.whole) << "the first frame";
    EXPECT_TRUE(first.graphics);
    EXPECT_EQ(first.changed, (PixelRect{0, 0, 640, 480}));
    EXPECT_TRUE(presenter.next(false, false, false).unchanged());

    // Both corners are inclusive, hence the + 1 in the expected size: the stripe from 500,400 to
    // 620,416 is 121x17.
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"top-left pixel", 0, 0, 0, 0},       {"top-right pixel", 639, 0, 639, 0},
        {"bottom-left pixel", 0, 479, 0, 479}, {"bottom-right pixel", 639, 479, 639, 479},
        {"a pixel of the top edge", 320, 0, 320, 0}, {"a pixel of the left edge", 0, 240, 0, 240},
        {"a whole row", 0, 123, 639, 123},    {"a stripe of the panel", 500, 400, 620, 416},
    };
    // Goes up with each bar. A bar in the colour already on the screen would change no pixel, and
    // the presenter would rightly report nothing.
    int colour = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setFillStyle(1, colour++);
        fillBar(c.x1, c.y1, c.x2, c.y2);
        const FramePresenter::Frame& frame = presenter.next(false, false, false);
        EXPECT_FALSE(frame.whole);
        EXPECT_EQ(frame.changed, (PixelRect{c.x1, c.y1, c.x2 - c.x1 + 1, c.y2 - c.y1 + 1}));
        EXPECT_TRUE(frame.marksChanged.empty());
        expectPictureIsTheScreen(frame, false);
        EXPECT_TRUE(presenter.next(false, false, false).unchanged()) << "shown once, not again";
    }
    EXPECT_TRUE(presenter.next(false, true, false).whole) << "asked for";
    // Nothing was drawn since the last frame, so it is forget() alone that makes the next one
    // whole.
    presenter.forget();
    EXPECT_TRUE(presenter.next(false, false, false).whole) << "after a frame that did not reach the screen";
}

TEST(FramePresenter, ShowsTheTextScreenItsCursorAndAChangeOfMode) {
    TestHost host;
    restoreTextMode();
    clearConsole();
    setTextColour(15);
    setTextBackground(1);
    writeText("Colour census");
    FramePresenter presenter;
    const FramePresenter::Frame& first = presenter.next(false, false, false);
    EXPECT_TRUE(first.whole);
    EXPECT_FALSE(first.graphics);
    EXPECT_EQ(first.changed, (PixelRect{0, 0, 640, 400}));
    expectPictureIsTheScreen(first, false);

    // A blink: the underline over the cursor's cell (a blank, its two
    // bottom rows), on and off again.
    moveCursor(20, 5);
    writeText(" ");
    // Writing the blank moved the cursor on by one cell; this puts it back over the blank.
    moveCursor(20, 5);
    // Takes up the blank and the cursor's move, so that the frames below differ by the underline
    // alone.
    presenter.next(false, false, false);
    // Columns and rows count from 1 and a cell is 8x16 pixels. Column 20 starts at x 152 and row 5
    // at y 64, so the two bottom rows begin at y 78.
    const PixelRect underline{19 * 8, 4 * 16 + 14, 8, 2};
    // Begins with true because the frame before had no cursor; each step then flips it, and every
    // frame has something to show.
    for (const bool cursor : {true, false, true, false}) {
        SCOPED_TRACE(cursor ? "cursor on" : "cursor off");
        const FramePresenter::Frame& blink = presenter.next(cursor, false, false);
        EXPECT_FALSE(blink.whole);
        EXPECT_EQ(blink.changed, underline);
        expectPictureIsTheScreen(blink, cursor);
    }

    // A character written: inside its cell, the kept pictures drawn anew.
    moveCursor(3, 10);
    writeText("W");
    const FramePresenter::Frame& typed = presenter.next(false, false, false);
    EXPECT_FALSE(typed.whole);
    EXPECT_FALSE(typed.changed.empty());
    EXPECT_GE(typed.changed.x, 16);
    EXPECT_LE(typed.changed.x + typed.changed.w, 24);
    EXPECT_GE(typed.changed.y, 9 * 16);
    EXPECT_LE(typed.changed.y + typed.changed.h, 10 * 16);
    expectPictureIsTheScreen(typed, false);

    // The picture grows from 400 to 480 rows here and shrinks again below, so neither frame has
    // one of its own size to be compared with.
    initGraphics();
    const FramePresenter::Frame& graphics = presenter.next(false, false, false);
    EXPECT_TRUE(graphics.whole) << "text to graphics";
    EXPECT_EQ(graphics.changed, (PixelRect{0, 0, 640, 480}));
    expectPictureIsTheScreen(graphics, false);
    restoreTextMode();
    const FramePresenter::Frame& text = presenter.next(false, false, false);
    EXPECT_TRUE(text.whole) << "graphics to text";
    EXPECT_EQ(text.changed, (PixelRect{0, 0, 640, 400}));
}

// Whether r holds every mark of the list.
bool holdsAll(const PixelRect& r, const std::vector<MarkRect>& marks) {
    for (const MarkRect& m : marks) {
        if (m.x < r.x || m.y < r.y || m.x + m.width > r.x + r.w || m.y + m.height > r.y + r.h) return false;
    }
    return true;
}

TEST(FramePresenter, TellsWhereColourMarksCameOrWent) {
    TestHost host;
    initGraphics();
    keepColourAreas(true);  // as a host that marks colours does
    FramePresenter presenter;
    // Uses up the whole first frame, so that later ones can report marks by themselves.
    presenter.next(false, false, true);
    EXPECT_TRUE(presenter.marks().empty());

    nameColourArea(100, 100, 144, 144, 4);
    // Begins at x 145, right after the first area ends at 144. That column is what tells the two
    // areas' marks apart below.
    nameColourArea(145, 100, 189, 144, 14);
    // A copy, taken before painting, to compare with the marks that are left afterwards.
    const std::vector<MarkRect> two = presenter.marks();
    ASSERT_FALSE(two.empty());
    const FramePresenter::Frame& came = presenter.next(false, false, true);
    EXPECT_TRUE(came.changed.empty()) << "naming an area changes no pixel";
    EXPECT_FALSE(came.unchanged());
    EXPECT_TRUE(came.withMarks);
    EXPECT_TRUE(holdsAll(came.marksChanged, two)) << came.marksChanged;
    EXPECT_TRUE(presenter.next(false, false, true).unchanged());

    // Painting inside the first area forgets it: its mark goes, the
    // second's stays where it was.
    putPixel(101, 101, 4);
    const std::vector<MarkRect> one = presenter.marks();
    ASSERT_LT(one.size(), two.size());
    const FramePresenter::Frame& went = presenter.next(false, false, true);
    EXPECT_EQ(went.changed, (PixelRect{101, 101, 1, 1}));
    EXPECT_FALSE(went.marksChanged.empty());
    // The right edge is exclusive, so 145 still means that column 144 is the last one touched.
    EXPECT_LE(went.marksChanged.x + went.marksChanged.w, 145) << "only the first area's mark went";
    std::vector<MarkRect> gone;
    for (const MarkRect& m : two)
        if (m.x < 145) gone.push_back(m);
    // The pixel's rectangle is joined in, so marksChanged alone need not cover a mark that went.
    EXPECT_TRUE(holdsAll(uniteRects(went.marksChanged, went.changed), gone));

    // Frames without marks: those on show go, then nothing more.
    const FramePresenter::Frame& off = presenter.next(false, false, false);
    EXPECT_FALSE(off.withMarks);
    EXPECT_TRUE(holdsAll(off.marksChanged, one)) << off.marksChanged;
    EXPECT_TRUE(presenter.next(false, false, false).unchanged());
    const FramePresenter::Frame& on = presenter.next(false, false, true);
    EXPECT_TRUE(holdsAll(on.marksChanged, one)) << "back on";
    EXPECT_TRUE(presenter.next(false, true, true).whole);
    // The marks are the same as in the frame before, yet a forced frame reports the full screen
    // for them too.
    EXPECT_EQ(presenter.next(false, true, true).marksChanged, (PixelRect{0, 0, 640, 480})) << "a whole frame";
    keepColourAreas(false);
}

TEST(ScreenAsRgb, IsTheScreenAsRenderScreenDrawsIt) {
    TestHost host;
    for (const bool graphics : {true, false}) {
        SCOPED_TRACE(graphics ? "graphics" : "text");
        if (graphics) {
            initGraphics();
            for (int colour = 0; colour < 16; ++colour) {
                setFillStyle(1, colour);
                // Sixteen bars of 40 pixels fill the 640 columns exactly, colour 15 ending at 639,
                // so every colour number goes through both conversions.
                fillBar(colour * 40, 0, colour * 40 + 39, 479);
            }
        } else {
            restoreTextMode();
            setTextColour(14);
            writeText("Help page text");
        }
        for (const bool cursor : {false, true}) {
            ScreenImage ours, theirs;
            screenAsRgb(ours, cursor);
            renderScreen(theirs, cursor);
            EXPECT_EQ(ours.width, theirs.width);
            EXPECT_EQ(ours.height, theirs.height);
            // Compared inside EXPECT_TRUE so that a failure does not print picture bytes; the size
            // checks above already tell a wrong size from wrong content.
            EXPECT_TRUE(ours.rgb == theirs.rgb);
        }
    }
}

}  // namespace
