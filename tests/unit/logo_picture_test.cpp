// The logo picture "tarn.gfx": its reader, its two drawings, the notice when
// it is missing, and the title sequence that shows it.
#include "screens/logo_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "hosts/native/png_file.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/screen_image.h"
#include "screens/title_sequence.h"
#include "unit/screen_checks.h"
#include "unit/test_host.h"

namespace {

using Cell = std::tuple<int, int, int>;  // column x, row y, value v

std::vector<Cell> recorded;
void recordCell(int x, int y, int v) { recorded.emplace_back(x, y, v); }

std::string logoPath(const std::string& name) { return "c:\\screens\\logo\\" + name + "\\"; }

std::vector<Cell> readPicture(const std::string& name) {
    settings.dataPath = logoPath(name);
    recorded.clear();
    readLogoPicture(recordCell);
    return recorded;
}

class LogoPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        setGraphicsMode(vgaHighMode);
        setTextStyle(bitmapFont, horizontalText, 0);
    }
    TestHost host;
};

TEST_F(LogoPictureTest, ReaderHandsOverEveryValueWithItsColumnAndRow) {
    struct Case {
        const char* fixture;
        const char* bytes;  // what the fixture holds
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {"rows", "1 2 3 CR LF 4 5", {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {1, 2, 4}, {2, 2, 5}}},
        // The blank after 2 joins the next line; NUL, tab and blank lines are
        // skipped and leave no empty row.
        {"blank_joins", "1 2 blank CR LF NUL tab 3 CR LF CR LF CR LF 4", {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {1, 2, 4}}},
        {"bare_lf", "1 LF 2 LF 3", {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}}},
        // A closing line break starts one more row, read as a single 0.
        {"crlf_end", "5 6 CR LF 7 CR LF", {{1, 1, 5}, {2, 1, 6}, {1, 2, 7}, {1, 3, 0}}},
        {"crlf_eof_mark", "5 CR LF 26", {{1, 1, 5}, {1, 2, 0}}},
        {"empty", "", {{1, 1, 0}}},
        {"hex", "$F $0a +3 CR LF -0 $1", {{1, 1, 15}, {2, 1, 10}, {3, 1, 3}, {1, 2, 0}, {2, 2, 1}}},
        // The end-of-file mark ends the picture; what follows is never read.
        {"eof_mark", "1 2 26 3 4 CR LF 5", {{1, 1, 1}, {2, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + ": " + c.bytes);
        EXPECT_EQ(readPicture(c.fixture), c.cells);
    }
}

TEST_F(LogoPictureTest, BytesInMemoryReadAsThePictureFile) {
    const char* const fixtures[] = {"rows",  "blank_joins", "bare_lf",  "crlf_end",   "crlf_eof_mark",
                                    "empty", "hex",         "eof_mark", "bad_number", "pixels"};
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        auto outcome = [](const std::function<void()>& read) {
            recorded.clear();
            std::string stop;
            try {
                read();
            } catch (const ProgramExit& exit) {
                stop = exit.message;
            }
            return std::pair{recorded, stop};
        };
        const auto from_file = outcome([&] { readPicture(fixture); });
        std::ifstream in(fixturePath(std::string("screens/logo/") + fixture + "/tarn.gfx"), std::ios::binary);
        ASSERT_TRUE(in);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = logoPath(fixture) + "tarn.gfx";
        EXPECT_EQ(outcome([&] { readLogoPictureBytes(bytes, name, recordCell); }), from_file);
        EXPECT_FALSE(from_file.first.empty());
    }
}

TEST_F(LogoPictureTest, AValueThatIsNoNumberStopsTheProgramWithError106) {
    try {
        readPicture("bad_number");  // "1 7x 3"
        FAIL() << "the reader accepted 7x";
    } catch (const ProgramExit& stop) {
        EXPECT_EQ(stop.code, 106);
        EXPECT_EQ(stop.message.rfind("Runtime error 106", 0), 0u) << stop.message;
    }
    // The value before it was drawn as soon as it was read.
    EXPECT_EQ(recorded, (std::vector<Cell>{{1, 1, 1}}));
}

TEST_F(LogoPictureTest, LargeDrawingFillsOverlappingInterleavedSquares) {
    paintScreen(7);
    settings.dataPath = logoPath("pixels");  // "9 12" over "10"
    readLogoPicture(drawLargeLogoCell);
    // Each cell's square is interleaved: set bits in the value's colour, the
    // others black. The first covers (8,8)-(16,16); later cells paint over
    // the shared line (column 16 belongs to the second cell, row 16 to the
    // row below).
    struct Area {
        int x1, y1, x2, y2, colour;
    };
    for (const Area& a : {Area{8, 8, 15, 15, 9}, Area{17, 8, 24, 15, 12}, Area{16, 8, 16, 15, 12},
                          Area{8, 16, 16, 24, 10}, Area{17, 16, 24, 16, 12}}) {
        SCOPED_TRACE("area from " + std::to_string(a.x1) + "," + std::to_string(a.y1));
        int coloured = 0, black_pixels = 0, other = 0;
        for (int y = a.y1; y <= a.y2; ++y)
            for (int x = a.x1; x <= a.x2; ++x) {
                const int p = pixelAt(x, y);
                coloured += p == a.colour;
                black_pixels += p == 0;
                other += p != a.colour && p != 0;
            }
        EXPECT_EQ(other, 0);
        EXPECT_GT(coloured, 0);
        if (a.x2 - a.x1 >= 7) {
            EXPECT_GT(black_pixels, 0);
        }
    }
    // Around the picture nothing is drawn.
    for (int i = 0; i <= 25; ++i) {
        EXPECT_EQ(pixelAt(i, 7), 7);
        EXPECT_EQ(pixelAt(7, i), 7);
        EXPECT_EQ(pixelAt(25, i), 7);
    }
    EXPECT_EQ(pixelAt(17, 17), 7);  // below the second cell of row 1, beside row 2's only cell
    EXPECT_EQ(pixelAt(8, 25), 7);
}

TEST_F(LogoPictureTest, SmallDrawingPlotsOnlyTheCornersOfEachCell) {
    paintScreen(7);
    settings.dataPath = logoPath("pixels");
    drawPanelLogo();
    std::vector<uint8_t> want(screenWidth * screenHeight, 7);
    auto corners = [&](int x0, int y0, uint8_t v) {
        for (int dx : {0, 3})
            for (int dy : {0, 3}) want[(y0 + dy) * screenWidth + x0 + dx] = v;
    };
    corners(500, 250, 9);
    corners(504, 250, 12);
    corners(500, 254, 10);
    int differences = 0;
    for (int i = 0; i < screenWidth * screenHeight; ++i) differences += framebufferPixels()[i] != want[i];
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(pixelAt(500, 250), 9);
    EXPECT_EQ(pixelAt(503, 253), 9);
    EXPECT_EQ(pixelAt(501, 251), 7);
}

TEST_F(LogoPictureTest, EveryPanelDrawingReadsThePictureAfresh) {
    settings.dataPath = logoPath("pixels");
    drawPanelLogo();
    EXPECT_EQ(pixelAt(500, 250), 9);
    settings.dataPath = logoPath("hex");  // "$F ..." first
    drawPanelLogo();
    EXPECT_EQ(pixelAt(500, 250), 15);
    // The file was closed each time: many drawings in a row go on working.
    for (int i = 0; i < 40; ++i) drawPanelLogo();
    EXPECT_EQ(pixelAt(500, 250), 15);
}

std::string consoleRowText(int row) {
    std::string text;
    for (int column = 1; column <= consoleColumns; ++column)
        text += static_cast<char>(consoleCell(column, row).character);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(MissingDataFilesNotice, ShowsTheNoticeAndEndsWithExitCode0AfterEnter) {
    // A path without its closing backslash glues the name to the folder.
    for (const char* path : {"c:\\screens\\nowhere\\", "c:\\screens\\title\\varna"}) {
        SCOPED_TRACE(path);
        TestHost host;
        setGraphicsMode(vgaHighMode);
        settings.dataPath = path;
        host.queueKeys("\r");
        try {
            drawPanelLogo();
            FAIL() << "drawPanelLogo returned without its picture";
        } catch (const ProgramExit& stop) {
            EXPECT_EQ(stop.code, 0);
            EXPECT_EQ(stop.message, "");
        }
        EXPECT_FALSE(inGraphicsMode());
        EXPECT_EQ(keysWaiting(), 0);
        EXPECT_EQ(currentTextColour(), 7);

        const std::string heading = "ERROR> Tarn Graphic/Level Data Files not found!";
        EXPECT_EQ(consoleRowText(1), heading);
        for (int column = 1; column <= consoleColumns; ++column) {
            const ConsoleCell cell = consoleCell(column, 1);
            const bool written = column <= static_cast<int>(heading.size());
            EXPECT_EQ(cell.background, written ? 4 : 0) << "column " << column;
            if (written) {
                EXPECT_EQ(cell.foreground, 15) << "column " << column;
            }
        }
        const char* lines[] = {
            "Perhaps you have not correctly told VARNASTELLE where your level",
            "data files are.  If this is the case, then next time you run the",
            "game, at the first menu screen, type (1), type in the drive and path",
            "of VARNASTELLE and its data files, followed by a backslash (\\)",
            "press return, and then escape.  It should work.  If it gives you the",
        };
        for (int i = 0; i < 5; ++i) EXPECT_EQ(consoleRowText(2 + i), lines[i]);
        EXPECT_EQ(consoleRowText(10), "Thank you!");
        for (int row = 2; row <= 10; ++row) {
            EXPECT_NE(consoleRowText(row), "") << "row " << row;
            for (int column = 1; column <= consoleColumns; ++column) {
                EXPECT_EQ(consoleCell(column, row).background, 0) << column << "," << row;
                if (consoleCell(column, row).character != ' ') {
                    EXPECT_EQ(consoleCell(column, row).foreground, 15) << column << "," << row;
                }
            }
        }
        // The line read from the keyboard comes after "Thank you!".
        EXPECT_EQ(cursorRow(), 12);
        ScreenImage image;
        renderScreen(image, false);
        if (std::string(path).back() == '\\') writePng(testOutputPath("missing_data_notice_unit.png"), image);
    }
}

TEST_F(LogoPictureTest, NoticeWaitsForTheLineBeforeTheProgramEnds) {
    settings.dataPath = "c:\\screens\\nowhere\\";
    try {
        drawPanelLogo();
        FAIL();
    } catch (const ProgramExit& stop) {
        EXPECT_EQ(stop.code, -1) << "the notice did not wait for a line";
    }
    EXPECT_EQ(consoleRowText(10), "Thank you!");
}

// Keeps a copy of the screen each time the game tests for a key and finds
// none, then hands it the next key.
class SnapshotHost : public TestHost {
public:
    SnapshotHost() { feedOnKeyTest = true; }
    void keyTestFoundNothing() override {
        shots.emplace_back(framebufferPixels(), framebufferPixels() + screenWidth * screenHeight);
        TestHost::keyTestFoundNothing();
    }
    std::vector<std::vector<uint8_t>> shots;
};

int pixelOf(const std::vector<uint8_t>& shot, int x, int y) { return shot[y * screenWidth + x]; }

int colouredPixels(const std::vector<uint8_t>& shot, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += shot[y * screenWidth + x] != 0;
    return n;
}

void savePng(const std::vector<uint8_t>& shot, const std::string& name) {
    ScreenImage image;
    image.width = screenWidth;
    image.height = screenHeight;
    for (uint8_t p : shot) {
        const uint32_t rgb = vgaPalette()[p & 15];
        image.rgb.push_back(static_cast<uint8_t>(rgb >> 16));
        image.rgb.push_back(static_cast<uint8_t>(rgb >> 8));
        image.rgb.push_back(static_cast<uint8_t>(rgb));
    }
    writePng(testOutputPath(name), image);
}

TEST(TitleSequence, ShowsTheLargeLogoThenTheCreditsAndEndsOnADefaultScreen) {
    SnapshotHost host;
    graphicsMode = initGraphics();
    settings.dataPath = "c:\\screens\\title\\varna\\";
    paintScreen(5);  // the title sequence starts by clearing the screen
    host.queueKeys("ab");
    runTitleSequence();

    ASSERT_EQ(host.shots.size(), 2u);
    const std::vector<uint8_t>& title = host.shots[0];
    const std::vector<uint8_t>& credits = host.shots[1];
    savePng(title, "title_sequence_logo.png");
    savePng(credits, "title_sequence_credits.png");

    // The logo's first cell (a 9) at (8,8)-(16,16), its 32 by 14 cells up to
    // (264,120); the rest of the screen black.
    EXPECT_EQ(pixelOf(title, 0, 0), 0);
    EXPECT_GT(colouredPixels(title, 8, 8, 15, 15), 0);
    for (int y = 8; y <= 15; ++y)
        for (int x = 8; x <= 15; ++x) EXPECT_TRUE(pixelOf(title, x, y) == 9 || pixelOf(title, x, y) == 0);
    EXPECT_EQ(colouredPixels(title, 0, 0, 639, 7), 0);
    EXPECT_EQ(colouredPixels(title, 265, 0, 639, 479), 0);
    EXPECT_EQ(colouredPixels(title, 0, 121, 639, 479), 0);

    // Three credit lines in the stroked font from x 1: white at y 40, light
    // blue at y 60, white at y 100; nothing of the logo is left.
    EXPECT_EQ(colouredPixels(credits, 8, 8, 264, 30), 0);
    int white = 0, light_blue = 0, other = 0;
    for (size_t i = 0; i < credits.size(); ++i) {
        white += credits[i] == 15;
        light_blue += credits[i] == 9;
        other += credits[i] != 15 && credits[i] != 9 && credits[i] != 0;
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(light_blue, 0);
    EXPECT_EQ(other, 0);
    EXPECT_GT(colouredPixels(credits, 0, 40, 639, 58), 0);
    EXPECT_GT(colouredPixels(credits, 0, 100, 639, 130), 0);

    // At the end: a black screen with the default settings, the 8x8 font.
    EXPECT_TRUE(inGraphicsMode());
    EXPECT_EQ(
        colouredPixels(std::vector<uint8_t>(framebufferPixels(), framebufferPixels() + screenWidth * screenHeight), 0,
                       0, 639, 479),
        0);
    drawTextAt(0, 0, "A");
    EXPECT_EQ(textDifferences(0, 0, "A", 15, 0), "");
    EXPECT_EQ(keysWaiting(), 0);
}

TEST(TitleSequence, ACursorKeyOnTheLogoSkipsTheCredits) {
    SnapshotHost host;
    graphicsMode = initGraphics();
    settings.dataPath = "c:\\screens\\title\\varna\\";
    host.queueExtendedKey(80);  // Down: 0, then its scan code
    runTitleSequence();
    // Only the logo screen waited; the credit screen's wait took the scan
    // code at once.
    ASSERT_EQ(host.shots.size(), 1u);
    EXPECT_GT(colouredPixels(host.shots[0], 8, 8, 15, 15), 0);
    EXPECT_EQ(keysWaiting(), 0);
    EXPECT_TRUE(inGraphicsMode());
}

// The first credit line names the version the build was made as, by its
// first two numbers: drawn alone, it gives the same pixels as on the credits.
TEST(TitleSequence, TheCreditsNameTheProjectsVersion) {
    const std::string version = VARNA_TEST_VERSION;
    const std::string short_version = version.substr(0, version.find('.', version.find('.') + 1));
    ASSERT_EQ(std::count(short_version.begin(), short_version.end(), '.'), 1) << version;

    SnapshotHost host;
    graphicsMode = initGraphics();
    settings.dataPath = "c:\\screens\\title\\varna\\";
    host.queueKeys("ab");
    runTitleSequence();
    ASSERT_EQ(host.shots.size(), 2u);
    const std::vector<uint8_t>& credits = host.shots[1];

    clearScreen();
    setColour(15);
    setTextStyle(strokedFont, horizontalText, 5);
    drawTextAt(1, 40, "Varnastelle version " + short_version);
    const std::vector<uint8_t> expected(framebufferPixels(), framebufferPixels() + screenWidth * screenHeight);
    savePng(expected, "title_sequence_version.png");
    int differing = 0;
    for (int y = 30; y < 60; ++y)
        for (int x = 0; x < screenWidth; ++x) differing += pixelOf(credits, x, y) != pixelOf(expected, x, y);
    EXPECT_EQ(differing, 0) << "the first credit line is not \"Varnastelle version " << short_version << "\"";
    EXPECT_GT(colouredPixels(expected, 0, 40, 639, 58), 0);
}

TEST(TitleSequence, MissingPictureOnTheTitleScreenShowsTheNotice) {
    TestHost host;
    graphicsMode = initGraphics();
    settings.dataPath = "c:\\nowhere\\";
    host.queueKeys("\r");
    try {
        runTitleSequence();
        FAIL();
    } catch (const ProgramExit& stop) {
        EXPECT_EQ(stop.code, 0);
    }
    EXPECT_FALSE(inGraphicsMode());
    EXPECT_EQ(consoleRowText(1), "ERROR> Tarn Graphic/Level Data Files not found!");
}

}  // namespace
