/*
 * Converts a board to level bytes and to hex text, reads the text form back, and judges the raw
 * bytes of a level file. The judging looks at the shape of the whole file first (short, text,
 * written as lines) and then at each cell, so that one cause is not reported again for every byte.
 * Both readers reset the board they are given and collect their faults instead of stopping at the
 * first one. The small board measures at the top serve these checks as well as the tool's reports.
 */
#include "tools/level_format.h"

#include <cctype>
#include <sstream>

namespace {

// Gives the number and, where it helps, what it stands for: 65 becomes "65 ('A')" and 13 "13
// (carriage return)". A blank (32) and bytes from 127 up stay bare numbers, since quoting them
// would show nothing useful.
std::string byteDescription(uint8_t value) {
    std::string text = std::to_string(value);
    if (value == 13)
        text += " (carriage return)";
    else if (value == 10)
        text += " (line feed)";
    else if (value == 26)
        text += " (end-of-file mark)";
    else if (value > 32 && value < 127)
        text += std::string(" ('") + static_cast<char>(value) + "')";
    return text;
}

bool isLineEnd(uint8_t value) { return value == 13 || value == 10; }

// Eight lines of eight bytes: a line end right after the eighth byte, and
// again after the next eight (CR LF or LF alone).
bool writtenAsLines(const std::vector<uint8_t>& bytes) {
    // At least ten bytes, so that bytes[9] can be looked at below.
    if (bytes.size() < 10 || !isLineEnd(bytes[8])) return false;
    // Index of the second line's first cell: 9 after a single line end, 10 after CR LF. With CR LF
    // the second line fills bytes 10 to 17 and its line end must be byte 18.
    size_t next = 9;
    if (bytes[8] == 13 && bytes[9] == 10) next = 10;
    // The second line must also hold eight cells before its line end.
    return bytes.size() > next + 8 && isLineEnd(bytes[next + 8]);
}

// Printable characters and line ends only: a text file, most likely a
// level's text form given where its level file belongs.
bool looksLikeText(const std::vector<uint8_t>& bytes) {
    // Tabs (9) pass as text too. The bytes 200 to 215 do not, so a proper level file can never be
    // taken for text.
    for (uint8_t b : bytes)
        if (!(b >= 32 && b < 127) && b != 9 && !isLineEnd(b)) return false;
    // An empty file is not called text; it is reported as too short and nothing more.
    return !bytes.empty();
}

}  // namespace

const char* colourName(int colour) {
    static const char* const names[16] = {
        "black",     "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
        "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"};
    // The mask keeps the index inside the table for any number.
    return names[colour & 15];
}

bool boardIsUniform(const Board& board) {
    for (uint8_t cell : board.cells)
        if (cell != board.cells[0]) return false;
    return true;
}

// Colours are told apart by their low four bits, the same mask that levelBytes and levelText use.
int colourCount(const Board& board) {
    bool seen[16] = {};
    int count = 0;
    for (uint8_t cell : board.cells)
        if (!seen[cell & 15]) {
            seen[cell & 15] = true;
            ++count;
        }
    return count;
}

int lShapeCount(const Board& board) {
    int count = 0;
    // Both loops stop one short of the edge because each square reads the next row and column. On
    // an 8*8 board that makes 49 overlapping squares.
    for (int row = 1; row < boardSize; ++row) {
        for (int column = 1; column < boardSize; ++column) {
            const uint8_t a = board.at(row, column), b = board.at(row, column + 1);
            const uint8_t c = board.at(row + 1, column), d = board.at(row + 1, column + 1);
            // Counts the equal pairs among the six. Four alike give 6, three alike 3, two and two
            // 2, one pair 1 and none 0, so 3 comes from the L shape alone.
            const int same = (a == b) + (a == c) + (a == d) + (b == c) + (b == d) + (c == d);
            if (same == 3) ++count;  // three alike and one other: three matching pairs
        }
    }
    return count;
}

std::vector<LevelFault> checkLevelBytes(const std::vector<uint8_t>& bytes, Board& board) {
    std::vector<LevelFault> faults;
    // Cells whose byte is bad or absent keep the value they get here.
    board = Board{};

    if (bytes.size() < levelFileBytes) {
        faults.push_back({false, "only " + std::to_string(bytes.size()) +
                                     " bytes; a level file needs 64 (the game stops with run-time error 100, "
                                     "read past the end of the file)"});
    }
    // Both are worked out before either is reported: a level's text form with eight digits to a
    // line also passes as written in lines, and then only the text message is given.
    const bool lines = writtenAsLines(bytes);
    const bool text = looksLikeText(bytes);
    if (text) {
        faults.push_back({false,
                          "a text file, not a level file: the game wants 64 bytes of 200 to 215; "
                          "if this is a level's text form, build the level file from it with: "
                          "varnastelle-levels from-text LEVEL.txt LEVEL.dat"});
    } else if (lines) {
        faults.push_back({false,
                          "written as lines: a line end at byte 8 (row 2, column 1) and after every "
                          "eight cells; the game reads line ends as cells, so the 64 cell bytes must "
                          "follow one another with nothing between them"});
    }

    // Bytes past the 64th are not looked at as cells, and a short file is checked as far as it
    // goes.
    const size_t cells = bytes.size() < levelFileBytes ? bytes.size() : levelFileBytes;
    bool bad_byte = false;
    for (size_t i = 0; i < cells; ++i) {
        const uint8_t value = bytes[i];
        // Byte 8 gives row 2, column 1, and byte 63 gives row 8, column 8.
        const int row = 1 + static_cast<int>(i / 8);
        const int column = 1 + static_cast<int>(i % 8);
        if (value >= levelByteBase && value <= levelByteBase + 15) {
            board.at(row, column) = static_cast<uint8_t>(value - levelByteBase);
            continue;
        }
        // Set before the skip below, so that a fault left unreported still rules out the
        // uniform-board warning.
        bad_byte = true;
        // Said once above for the whole file.
        if (text || (lines && isLineEnd(value))) continue;
        faults.push_back({false, "row " + std::to_string(row) + ", column " + std::to_string(column) + " (byte " +
                                     std::to_string(i) + "): " + byteDescription(value) +
                                     " is no colour byte; cells are 200 (black) to 215 (white) "
                                     "(the game stops with run-time error 201)"});
    }

    // Only a warning, since the game never gets to these bytes. Text and line files are left out
    // because their extra length is already explained.
    if (bytes.size() > levelFileBytes && !text && !lines) {
        faults.push_back({true, std::to_string(bytes.size()) + " bytes: the game reads the first 64 and never " +
                                    "the " + std::to_string(bytes.size() - levelFileBytes) + " after them"});
    }
    // Needs all 64 cells read from good bytes. Otherwise cells still holding their reset value
    // could pass for a board in one colour.
    if (!bad_byte && cells == levelFileBytes && boardIsUniform(board)) {
        faults.push_back({true, std::string("the board is already all ") + colourName(board.cells[0]) +
                                    ": the level is won before the first planting"});
    }
    return faults;
}

// A list that is empty or holds warnings alone counts as no error.
bool hasErrors(const std::vector<LevelFault>& faults) {
    for (const LevelFault& fault : faults)
        if (!fault.warning) return true;
    return false;
}

// The mask keeps each byte within 200 to 215, the range that checkLevelBytes accepts.
std::vector<uint8_t> levelBytes(const Board& board) {
    std::vector<uint8_t> bytes;
    for (uint8_t cell : board.cells) bytes.push_back(static_cast<uint8_t>(levelByteBase + (cell & 15)));
    return bytes;
}

// Each line of the header gets its own "#", so a header of several lines stays a comment
// throughout and parseLevelText can read the result back. An empty header writes no line.
std::string levelText(const Board& board, const std::string& header, bool with_key) {
    static const char digits[] = "0123456789abcdef";
    std::ostringstream out;
    std::istringstream lines(header);
    std::string line;
    while (std::getline(lines, line)) out << "# " << line << '\n';
    if (with_key)
        out << "# one line per row, top row first; one hex digit per cell:\n"
            << "# 0 black  1 blue  2 green  3 cyan  4 red  5 magenta  6 brown  7 light grey\n"
            << "# 8 dark grey  9 light blue  a light green  b light cyan  c light red\n"
            << "# d light magenta  e yellow  f white\n";
    for (int row = 1; row <= boardSize; ++row) {
        for (int column = 1; column <= boardSize; ++column) out << digits[board.at(row, column) & 15];
        out << '\n';
    }
    return out.str();
}

// On failure the board holds whatever rows were good, so it is of use only when true is returned.
bool parseLevelText(const std::string& text, Board& board, std::vector<std::string>& errors) {
    board = Board{};
    errors.clear();
    std::istringstream in(text);
    std::string line;
    int line_number = 0;
    int rows = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number matches what a text editor shows.
        ++line_number;
        // getline leaves the CR of a CR LF line end in place, and it would be refused as no hex
        // digit.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t comment = line.find('#');
        // Cut before the digits are read, so a comment may also follow the cells on their own
        // line.
        if (comment != std::string::npos) line.resize(comment);
        std::string digits;
        bool bad = false;
        for (char c : line) {
            // Blanks may stand between cells: "0 1 2 3 4 5 6 7" is a full row.
            if (c == ' ' || c == '\t') continue;
            // The cast is needed because isxdigit is undefined for negative values, which a plain
            // char can hold.
            if (!std::isxdigit(static_cast<unsigned char>(c))) {
                errors.push_back("line " + std::to_string(line_number) + ": '" + std::string(1, c) +
                                 "' is not a hex digit (cells are 0-9 and a-f)");
                bad = true;
                break;
            }
            digits += c;
        }
        if (bad) {
            // A faulty line still takes up its row. The rows after it keep their places, and the
            // count at the end does not complain a second time.
            ++rows;
            continue;
        }
        if (digits.empty()) continue;  // a blank or comment line
        ++rows;
        if (digits.size() != boardSize) {
            errors.push_back("line " + std::to_string(line_number) + ": " + std::to_string(digits.size()) +
                             " cells; a row has 8");
            continue;
        }
        // Keeps board.at within the board; the surplus rows are only counted.
        if (rows > boardSize) continue;  // reported once below
        for (int column = 1; column <= boardSize; ++column) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[column - 1])));
            // "7" gives 7, and "C", made small above, gives 12.
            board.at(rows, column) = static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
    }
    if (rows != boardSize) {
        errors.push_back(std::to_string(rows) + " rows (ending at line " + std::to_string(line_number) +
                         "); a level has 8");
    }
    return errors.empty();
}
