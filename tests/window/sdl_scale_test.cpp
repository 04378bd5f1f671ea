// The window's crisp scaling of the screen: whole factors first, then one
// smooth step in which a window pixel blends two screen pixels at most, and
// a boundary between two screen rows (or columns) blurs into one window row
// (or column) at most.
#include "hosts/middle/sharp_scaler.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/middle/screen_layout.h"

namespace {

constexpr uint32_t black = 0x000000, white = 0xFFFFFF;

struct ScaleCase {
    const char* what;
    int sourceW, sourceH, areaW, areaH;
    int factorX, factorY;  // as the layout rule gives them
};

const ScaleCase scaleCases[] = {
    {"text screen in a 2x window", 640, 400, 1280, 960, 2, 2},
    {"text screen in a 1x window", 640, 400, 640, 480, 1, 1},
    {"text screen in full screen 1600x1200", 640, 400, 1600, 1200, 2, 3},
    {"text screen in a 1000x750 window", 640, 400, 1000, 750, 1, 1},
    {"graphics screen in a 2x window", 640, 480, 1280, 960, 2, 2},
    {"graphics screen in a 1000x750 window", 640, 480, 1000, 750, 1, 1},
    {"graphics screen in full screen 1600x1200", 640, 480, 1600, 1200, 2, 2},
    {"graphics screen in a 3x window", 640, 480, 1920, 1440, 3, 3},
};

std::string nameOf(const testing::TestParamInfo<ScaleCase>& info) {
    std::string name;
    for (const char* c = info.param.what; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class SharpScalerTest : public testing::TestWithParam<ScaleCase> {
protected:
    void SetUp() override {
        const ScaleCase& c = GetParam();
        const ScreenLayout layout = layoutScreen(c.areaW, c.areaH, c.sourceW, c.sourceH);
        scaler.configure(c.sourceW, c.sourceH, c.areaW, c.areaH, layout.enlargedWidth / c.sourceW,
                         layout.enlargedHeight / c.sourceH);
    }
    std::vector<uint32_t> scaled(const std::vector<uint32_t>& source) const {
        const ScaleCase& c = GetParam();
        std::vector<uint32_t> out(static_cast<size_t>(c.areaW) * c.areaH, 0xDEADBEu);
        scaler.scale(source.data(), c.sourceW, {0, 0, c.areaW, c.areaH}, out.data(), c.areaW);
        return out;
    }
    // Black and white stripes across (rows) or down (columns).
    std::vector<uint32_t> stripes(bool rows) const {
        const ScaleCase& c = GetParam();
        std::vector<uint32_t> source(static_cast<size_t>(c.sourceW) * c.sourceH);
        for (int y = 0; y < c.sourceH; ++y)
            for (int x = 0; x < c.sourceW; ++x)
                source[static_cast<size_t>(y) * c.sourceW + x] = ((rows ? y : x) & 1) ? white : black;
        return source;
    }
    SharpScaler scaler;
};

TEST_P(SharpScalerTest, EnlargesByTheLargestWholeFactors) {
    EXPECT_EQ(scaler.factorX(), GetParam().factorX);
    EXPECT_EQ(scaler.factorY(), GetParam().factorY);
    EXPECT_EQ(scaler.areaWidth(), GetParam().areaW);
    EXPECT_EQ(scaler.areaHeight(), GetParam().areaH);
}

// A boundary between two screen rows blurs into one window row at most, so
// there are fewer blended rows than boundaries; where each screen row has
// two window rows or more, each shows as pure rows of its own with one
// blended row at most between them; no row is blended where the whole factor
// fills the area exactly. The same down the columns.
TEST_P(SharpScalerTest, OneBlendedLineAtMostBetweenTwoScreenLines) {
    const ScaleCase& c = GetParam();
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        const std::vector<uint32_t> out = scaled(stripes(rows));
        const int lines = rows ? c.areaH : c.areaW, across = rows ? c.areaW : c.areaH;
        const int source_lines = rows ? c.sourceH : c.sourceW;
        const bool exact = (rows ? c.factorY * c.sourceH == c.areaH : c.factorX * c.sourceW == c.areaW);
        const bool roomy = lines >= 2 * source_lines;
        int pure_runs = 0, blended_in_a_row = 0, blended = 0;
        uint32_t last_pure = 0x123456;
        for (int line = 0; line < lines; ++line) {
            const uint32_t first = rows ? out[static_cast<size_t>(line) * c.areaW] : out[static_cast<size_t>(line)];
            for (int a = 1; a < across; ++a) {
                const uint32_t v =
                    rows ? out[static_cast<size_t>(line) * c.areaW + a] : out[static_cast<size_t>(a) * c.areaW + line];
                ASSERT_EQ(v, first) << "line " << line << " is not one colour across";
            }
            if (first == black || first == white) {
                if (first != last_pure) ++pure_runs;
                last_pure = first;
                blended_in_a_row = 0;
            } else {
                ++blended;
                ++blended_in_a_row;
                if (roomy) {
                    ASSERT_LE(blended_in_a_row, 1) << "two blended lines in a row at " << line;
                }
                // A blend of black and white is a grey.
                EXPECT_EQ(first & 0xFF, (first >> 8) & 0xFF);
                EXPECT_EQ(first & 0xFF, (first >> 16) & 0xFF);
            }
        }
        EXPECT_LT(blended, source_lines);
        if (roomy) {
            EXPECT_EQ(pure_runs, source_lines) << "each screen line shows pure, in order";
        }
        if (exact) {
            EXPECT_EQ(blended, 0);
        }
    }
}

// A changed screen pixel changes window pixels only inside areaCovering,
// and drawing that part alone gives what drawing the whole does.
TEST_P(SharpScalerTest, APartDrawsAsTheWholeDoes) {
    const ScaleCase& c = GetParam();
    std::vector<uint32_t> source(static_cast<size_t>(c.sourceW) * c.sourceH);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu;
    const std::vector<uint32_t> before = scaled(source);
    const ScaleRect changed{c.sourceW / 3, c.sourceH / 2, 8, 2};
    for (int y = changed.y; y < changed.y + changed.h; ++y)
        for (int x = changed.x; x < changed.x + changed.w; ++x)
            source[static_cast<size_t>(y) * c.sourceW + x] ^= 0x808080u;
    const std::vector<uint32_t> after = scaled(source);
    const ScaleRect covering = scaler.areaCovering(changed);
    ASSERT_FALSE(covering.empty());
    int differing = 0;
    for (int y = 0; y < c.areaH; ++y) {
        for (int x = 0; x < c.areaW; ++x) {
            const size_t at = static_cast<size_t>(y) * c.areaW + x;
            if (before[at] == after[at]) continue;
            ++differing;
            ASSERT_TRUE(x >= covering.x && x < covering.x + covering.w && y >= covering.y &&
                        y < covering.y + covering.h)
                << "(" << x << ", " << y << ") changed outside the part drawn";
        }
    }
    EXPECT_GT(differing, 0);
    std::vector<uint32_t> patched = before;
    scaler.scale(source.data(), c.sourceW, covering,
                 patched.data() + static_cast<size_t>(covering.y) * c.areaW + covering.x, c.areaW);
    EXPECT_EQ(patched, after);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SharpScalerTest, testing::ValuesIn(scaleCases), nameOf);

}  // namespace
