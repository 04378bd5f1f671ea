// varnastelle-levels: the level maker's tool. Converts level files to and
// from their readable text form, checks them as the game would read them,
// draws them and the logo picture as the game draws them, and searches for
// short winning lines of play. It runs the game's own code on the emulated
// machine: the level reader, the scan, the logo reader and the play screen.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/level.h"
#include "hosts/native/png_file.h"
#include "hosts/doubles/silent_host.h"
#include "machine/data_files.h"
#include "machine/dos_files.h"
#include "machine/graphics.h"
#include "machine/host.h"
#include "machine/host_paths.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "machine/screen_image.h"
#include "screens/logo_picture.h"
#include "screens/play_screen.h"
#include "tools/level_format.h"
#include "tools/solver.h"

namespace fs = std::filesystem;

namespace {

// Shared by a level or picture that cannot be used, an output that cannot be written and a search
// that finds no win. A script can tell these from a mistyped command, which ends with 2.
constexpr int exitBadFile = 1;
constexpr int exitBadUsage = 2;

const char* const usageText =
    "Usage: varnastelle-levels COMMAND ARGUMENTS\n"
    "\n"
    "Commands:\n"
    "  to-text LEVEL.dat              print the level as 8 lines of 8 hex digits\n"
    "  from-text LEVEL.txt OUT.dat    build a level file from its text form\n"
    "  check LEVEL.dat...             check level files as the game reads them\n"
    "  render LEVEL.dat OUT.png       draw the level's play screen as the game does\n"
    "  render-logo tarn.gfx LARGE.png SMALL.png\n"
    "                                 draw the logo picture large (title screen)\n"
    "                                 and small (status panel)\n"
    "  solve LEVEL.dat [--max N] [--colour C]\n"
    "                                 search for a short winning line of play:\n"
    "                                 plantings of any colour, one scan after each\n"
    "                                 (no continuous update), until the board is\n"
    "                                 one colour (colour C with --colour); N\n"
    "                                 plantings at most (default 49)\n"
    "  replay LEVEL.dat PLANTING...   show the board after each planting and its\n"
    "                                 scan; a planting is (ROW,COLUMN)=COLOUR, as\n"
    "                                 solve prints them\n"
    "  --help                         show this text\n"
    "\n"
    "Exit status: 0 success, 1 a bad or unsolved level file, 2 bad usage.\n";

// The machine needs a host: one with no keyboard, no screen and no speaker.
SilentHost toolHost(ProgramExit{exitBadFile, "the game waited for a key"});

// Ends the process through std::exit rather than an exception, so the handlers in main never turn
// a usage error into status 1. Since it does not return, callers use it as a guard and go on as if
// the argument had passed.
[[noreturn]] void usageError(const std::string& message) {
    std::cerr << "varnastelle-levels: " << message << "\n"
              << "Try 'varnastelle-levels --help' for more information.\n";
    std::exit(exitBadUsage);
}

// Reads the raw bytes in binary mode, whatever their number, because judging the length is left to
// checkLevelBytes. On failure only the error text is set, without the tool's name, so that each
// caller can add its own prefix.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A fresh machine with drive C on the file's folder; the DOS name of the
// file is then "c:\NAME" (short, so the 79-character cut of DOS names
// never bites, wherever the folder is), NAME in the PC's characters as DOS
// names are.
std::string attachFreshMachine(const std::string& path) {
    attachHost(toolHost);
    resetGameRecords();
    // The path has to be made absolute first: a bare name such as LEV3.dat has an empty parent
    // path, which would leave drive C without a folder.
    const fs::path absolute = fs::absolute(path);
    setDriveC(absolute.parent_path().string());
    settings.dataPath = "c:\\";
    return "c:\\" + shownPcText(utf8Path(absolute.filename()));
}

// The game's own reader on the file: empty when it reads the board, else
// the run-time error it stops with.
std::string loadWithGame(const std::string& path, Board& board) {
    const std::string dos_name = attachFreshMachine(path);
    try {
        loadLevelFile(dos_name, board);
    } catch (const ProgramExit& stop) {
        // An empty string means success to the callers, so a stop that carries no message must be
        // given some text here. Without it, an exit with a bare code would pass for a board that
        // was read.
        return stop.message.empty() ? "the game stopped with exit code " + std::to_string(stop.code) : stop.message;
    }
    return {};
}

// The level number a file name such as LEV12.dat gives, or -1.
int levelNumberOf(const std::string& path) { return levelOfDataName(fs::path(path).filename().string()); }

// Reads a level file that must be good, the way the game reads it. Prints
// what is wrong and returns false otherwise.
bool loadGoodLevel(const std::string& path, Board& board) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The file is judged twice: first by checkLevelBytes, whose faults say what is wrong in
    // detail, then by the game's own reader, and the two boards must agree cell by cell. Messages
    // go to the error stream, so the level text that to-text prints can be redirected to a file
    // without them.
    if (!readFileBytes(path, bytes, error)) {
        std::cerr << "varnastelle-levels: " << error << "\n";
        return false;
    }
    const std::vector<LevelFault> faults = checkLevelBytes(bytes, board);
    for (const LevelFault& fault : faults)
        std::cerr << path << ": " << (fault.warning ? "warning: " : "error: ") << fault.message << "\n";
    // Warnings have been printed by now but do not stop the command; only a fault that is not a
    // warning does.
    if (hasErrors(faults)) return false;
    Board game_board;
    // This replaces the emulated machine's state as a side effect. A command that wants to draw
    // afterwards has to attach a machine of its own.
    const std::string game_error = loadWithGame(path, game_board);
    if (!game_error.empty()) {
        std::cerr << path << ": error: the game's level reader stops: " << game_error << "\n";
        return false;
    }
    if (game_board.cells != board.cells) {
        std::cerr << path << ": error: the game's level reader gives a different board\n";
        return false;
    }
    board = game_board;
    return true;
}

int commandToText(const std::vector<std::string>& args) {
    if (args.size() != 1) usageError("to-text takes one level file");
    Board board;
    if (!loadGoodLevel(args[0], board)) return exitBadFile;
    std::string header = fs::path(args[0]).filename().string();
    const int level = levelNumberOf(args[0]);
    // Level 0 counts as a level, so only -1, a name that gives no number, leaves the header as the
    // bare file name. LEV12.dat gives "LEV12.dat: level 12, theme colour " and the name of colour
    // 12.
    if (level >= 0) header += ": level " + std::to_string(level) + ", theme colour " + colourName(level);
    std::cout << levelText(board, header);
    return 0;
}

// The text is read and parsed completely before the output is opened. Opening truncates the file,
// so this order keeps an existing level file intact when the text has a fault.
int commandFromText(const std::vector<std::string>& args) {
    if (args.size() != 2) usageError("from-text takes a text file and the level file to write");
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::cerr << "varnastelle-levels: cannot open " << args[0] << "\n";
        return exitBadFile;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Board board;
    std::vector<std::string> errors;
    if (!parseLevelText(text.str(), board, errors)) {
        for (const std::string& e : errors) std::cerr << args[0] << ":" << e << "\n";
        return exitBadFile;
    }
    const std::vector<uint8_t> bytes = levelBytes(board);
    std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing comes before the test because buffered bytes may only reach the disk here, and a
    // full disk would show no earlier. A failed open is caught by the same test, since writing to
    // an unopened stream also marks it as failed.
    out.close();
    if (!out) {
        std::cerr << "varnastelle-levels: cannot write " << args[1] << "\n";
        return exitBadFile;
    }
    // A board already in one colour is still written and the status stays 0; the level maker is
    // only told about it.
    if (boardIsUniform(board))
        std::cerr << args[0] << ": warning: the board is already all " << colourName(board.cells[0]) << "\n";
    return 0;
}

// Words the counts with the right plural, for example "1 colour, 0 L shapes" or "3 colours, 1 L
// shape". It serves both the board as loaded and the board that scans alone lead to.
std::string coloursText(const Board& board) {
    const int n = colourCount(board);
    const int l_shapes = lShapeCount(board);
    return std::to_string(n) + (n == 1 ? " colour, " : " colours, ") + std::to_string(l_shapes) +
           (l_shapes == 1 ? " L shape" : " L shapes");
}

// Reports on standard output, as the findings are this command's result. One bad file does not end
// the run: the rest are still checked, and the status, once set to 1, is never put back to 0.
int commandCheck(const std::vector<std::string>& args) {
    if (args.empty()) usageError("check takes one or more level files");
    int status = 0;
    for (const std::string& path : args) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!readFileBytes(path, bytes, error)) {
            std::cout << path << ": error: " << error << "\n";
            status = exitBadFile;
            continue;
        }
        Board board;
        std::vector<LevelFault> faults = checkLevelBytes(bytes, board);
        // The game's reader must agree: it stops exactly on the files found bad.
        Board game_board;
        const std::string game_error = loadWithGame(path, game_board);
        // The three comparisons build on each other, as hasErrors is asked afresh each time. If
        // the bytes look good but the game stops, the second one adds an error, and that keeps the
        // third from comparing against a board the game did not finish reading.
        if (hasErrors(faults) && game_error.empty())
            faults.push_back({false, "yet the game's level reader accepts it"});
        if (!hasErrors(faults) && !game_error.empty())
            faults.push_back({false, "the game's level reader stops: " + game_error});
        if (!hasErrors(faults) && game_board.cells != board.cells)
            faults.push_back({false, "the game's level reader gives a different board"});

        std::string settle;
        // The forecast is worked out only for a file without errors, since a faulty one has no
        // complete board to scan.
        if (!hasErrors(faults)) {
            const ScansAlone alone = scansAlone(board);
            if (alone.scans == 0) {
                settle = "; at rest under scans";
            } else {
                // With 3 scans and a period of 2 this reads "; scans alone change it for 3 scans,
                // then it cycles every 2 scans with" and the counts of the settled board. A period
                // of 1 means that a further scan changes nothing, hence "rests".
                settle = "; scans alone change it for " + std::to_string(alone.scans) +
                         (alone.scans == 1 ? " scan" : " scans") + ", then it " +
                         (alone.period == 1 ? "rests" : "cycles every " + std::to_string(alone.period) + " scans") +
                         " with " + coloursText(alone.settled);
            }
            // Continuous update scans on every tick, so a mixed board that settles into one colour
            // wins itself. A board that starts in one colour is left out here, because
            // checkLevelBytes already reports that case.
            if (alone.period == 1 && boardIsUniform(alone.settled) && !boardIsUniform(board))
                faults.push_back({true, std::string("scans alone make the board all ") +
                                            colourName(alone.settled.cells[0]) + " after " +
                                            std::to_string(alone.scans) +
                                            " scans: with continuous update the level is won with no planting"});
        }
        if (faults.empty()) {
            std::cout << path << ": OK (" << coloursText(board) << settle << ")\n";
            continue;
        }
        for (const LevelFault& fault : faults)
            std::cout << path << ": " << (fault.warning ? "warning: " : "error: ") << fault.message << "\n";
        // Only errors affect the status. A file with nothing but warnings has them listed and then
        // still gets its OK line with the counts.
        if (hasErrors(faults)) {
            if (!game_error.empty()) std::cout << path << ": the game says: " << game_error << "\n";
            status = exitBadFile;
        } else {
            std::cout << path << ": OK with warnings (" << coloursText(board) << settle << ")\n";
        }
    }
    return status;
}

bool writeScreen(const std::string& path) {
    ScreenImage image;
    renderScreen(image, false);
    std::string error;
    if (!writePng(path, image, &error)) {
        std::cerr << "varnastelle-levels: cannot write " << path << ": " << error << "\n";
        return false;
    }
    return true;
}

int commandRender(const std::vector<std::string>& args) {
    if (args.size() != 2) usageError("render takes a level file and the PNG file to write");
    Board board;
    if (!loadGoodLevel(args[0], board)) return exitBadFile;
    // loadGoodLevel has already run the game's reader on a machine, so drawing starts from a fresh
    // one. It also puts drive C on the level's folder, which is where the logo file is looked for
    // below.
    attachFreshMachine(args[0]);
    graphicsMode = initGraphics();
    setTextStyle(bitmapFont, horizontalText, 0);
    // The screen at the first tick of the level in the first cycle: limits
    // of the level, first cursor block in the top-left cell, planted nowhere
    // yet. The block takes the colour of the cell under it, so only its
    // outline shows. The small logo is drawn when a tarn.gfx lies beside
    // the level file, as in the game's data folder.
    const int level = levelNumberOf(args[0]);
    gameState.board = board;
    // A file name without a level number gives -1, which is drawn as level 0. The limits are
    // computed from this field, so it and the cycle must be set before levelLimits is called.
    gameState.level = static_cast<int8_t>(level < 0 ? 0 : level);
    gameState.cycle = 1;
    const LevelLimits limits = levelLimits(gameState.cycle, gameState.level);
    gameState.timeLimit = limits.time;
    gameState.movesLimit = limits.moves;
    gameState.cursorRow = 1;
    gameState.cursorCol = 1;
    gameState.cursorColour = board.at(1, 1);
    gameState.score = gameState.level;
    gameState.turnsAllowed = 50;
    // The turn count decides here whether the small logo is part of the picture: 1 when the logo
    // file resolves on drive C, 2 when it does not, so a level without a logo beside it can still
    // be drawn.
    const bool logo = resolveDosPath(std::string("c:\\") + logoDataName).error == 0;
    gameState.turnsUsed = logo ? 1 : 2;
    try {
        drawPlayScreen();
    } catch (const ProgramExit& stop) {
        std::cerr << args[0] << ": error: drawing stopped: " << stop.message << "\n";
        return exitBadFile;
    }
    return writeScreen(args[1]) ? 0 : exitBadFile;
}

int commandRenderLogo(const std::vector<std::string>& args) {
    if (args.size() != 3) usageError("render-logo takes the picture file and two PNG files to write");
    if (!fs::is_regular_file(args[0])) {
        std::cerr << "varnastelle-levels: cannot open " << args[0] << "\n";
        return exitBadFile;
    }
    // The game reads the picture under the name tarn.gfx in its data folder:
    // a file of another name is read from a copy under that name.
    fs::path picture = fs::absolute(args[0]);
    fs::path copy_folder;
    // The comparison is exact, so a picture called TARN.GFX is copied as well. The process number
    // in the folder's name keeps two runs of the tool at the same time from overwriting each
    // other's copy.
    if (picture.filename() != logoDataName) {
        copy_folder = fs::temp_directory_path() / ("varnastelle-levels-" + std::to_string(::getpid()));
        fs::create_directories(copy_folder);
        fs::copy_file(picture, copy_folder / logoDataName, fs::copy_options::overwrite_existing);
        picture = copy_folder / logoDataName;
    }
    int status = 0;
    try {
        attachFreshMachine(picture.string());
        graphicsMode = initGraphics();
        clearViewport();
        readLogoPicture(drawLargeLogoCell);
        if (!writeScreen(args[1])) status = exitBadFile;
        // Both pictures come from one machine, and the mode is set again between them so that the
        // small logo is not drawn over the large one. The file is read a second time with the
        // other cell drawer. A failed write of the first image sets the status but does not hold
        // back the second.
        setGraphicsMode(graphicsMode);
        readLogoPicture(drawSmallLogoCell);
        if (!writeScreen(args[2])) status = exitBadFile;
    } catch (const ProgramExit& stop) {
        std::cerr << args[0] << ": error: the game's logo reader stops: "
                  << (stop.message.empty() ? "exit code " + std::to_string(stop.code) : stop.message) << "\n";
        status = exitBadFile;
    }
    // copy_folder is empty unless a copy was made, so the user's own folder is never the one
    // removed. The handler above sets a status instead of returning, which lets a stopped logo
    // reader reach this line too.
    if (!copy_folder.empty()) fs::remove_all(copy_folder);
    return status;
}

// The whole text must be a number: "12x" fails because the conversion ends at the x. Empty text
// needs its own test, as it would otherwise pass as 0, which is a valid colour. A number too large
// for long comes back as the largest long and fails the range test, so the cast to int loses
// nothing.
int parseNumber(const std::string& option, const std::string& text, int low, int high) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < low || value > high)
        usageError(option + " wants a number from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" +
                   text + "'");
    return static_cast<int>(value);
}

void printResult(const SolveResult& result, const SolveOptions& options, const std::string& what) {
    if (!result.won) {
        std::cout << what << "no win found within " << options.maxPlantings << " plantings\n";
        return;
    }
    std::cout << what << "won in " << result.line.size() << " plantings"
              << (result.shortestProved ? " (fewest possible)" : "") << ", all " << colourName(result.finalColour)
              << " (" << result.finalColour << "): " << lineText(result.line) << "\n";
}

// The line must really win, replayed from the start with the game's scan.
bool replayWins(const Board& start, const SolveResult& result) {
    Board board = start;
    for (const Planting& p : result.line) board = boardAfterPlanting(board, p);
    return boardIsUniform(board) && board.cells[0] == result.finalColour;
}

int commandSolve(const std::vector<std::string>& args) {
    SolveOptions options;
    std::string path;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value;
        // Accepts both spellings of an option: "--max=10" gives the text after the sign, from
        // position 6, while "--max 10" takes the next argument and moves i past it, so the loop
        // does not mistake the value for a level file. The reference a still names the option
        // after i has moved.
        auto optionValue = [&](const std::string& name) {
            if (a.rfind(name + "=", 0) == 0) {
                value = a.substr(name.size() + 1);
                return true;
            }
            if (a == name) {
                if (i + 1 >= args.size()) usageError(name + " wants a value");
                value = args[++i];
                return true;
            }
            return false;
        };
        if (optionValue("--max")) {
            options.maxPlantings = parseNumber("--max", value, 1, 1000);
        } else if (optionValue("--colour") || optionValue("--color")) {
            options.targetColour = parseNumber("--colour", value, 0, 15);
        } else if (optionValue("--beam")) {
            options.beamWidth = parseNumber("--beam", value, 1, 100000);
        } else if (!a.empty() && a[0] == '-') {
            usageError("unknown option '" + a + "'");
        } else if (path.empty()) {
            path = a;
        } else {
            usageError("solve takes one level file");
        }
    }
    if (path.empty()) usageError("solve takes a level file");
    Board start;
    if (!loadGoodLevel(path, start)) return exitBadFile;
    // The game is over on a board of one colour, so there is nothing to search for. The status is
    // 0 when no colour was asked for, shown by a negative target, or when the board is in the
    // colour that was.
    if (boardIsUniform(start)) {
        std::cout << path << ": won before the first planting, all " << colourName(start.cells[0]) << "\n";
        return options.targetColour < 0 || options.targetColour == start.cells[0] ? 0 : exitBadFile;
    }
    const SolveResult result = solveLevel(start, options);
    // The solver's answer is not printed on its word alone: the line is played again with the
    // game's scan, and one that does not end in the stated colour counts as an error.
    if (result.won && !replayWins(start, result)) {
        std::cerr << path << ": error: the line found does not win when replayed\n";
        return exitBadFile;
    }
    std::string what = path + ": ";
    if (options.targetColour >= 0)
        what +=
            "in " + std::string(colourName(options.targetColour)) + " (" + std::to_string(options.targetColour) + "): ";
    printResult(result, options, what);
    return result.won ? 0 : exitBadFile;
}

bool parsePlanting(const std::string& text, Planting& p) {
    int row = 0, column = 0, colour = 0;
    char tail = 0;
    // Exactly three conversions must succeed. The trailing %c is there to catch leftovers:
    // "(3,4)=5x" converts four items and is refused, while "(3,4)" converts only two. The range
    // test follows, and p is left alone unless both pass.
    if (std::sscanf(text.c_str(), " (%d,%d)=%d%c", &row, &column, &colour, &tail) != 3) return false;
    if (row < 1 || row > boardSize || column < 1 || column > boardSize || colour < 0 || colour > 15) return false;
    p = Planting{row, column, colour};
    return true;
}

int commandReplay(const std::vector<std::string>& args) {
    if (args.empty()) usageError("replay takes a level file and plantings");
    std::vector<Planting> line;
    for (size_t i = 1; i < args.size(); ++i) {
        // Plantings may come one to an argument or all in one.
        std::istringstream words(args[i]);
        std::string word;
        // Splitting at blanks means that a planting may not contain any: "(3, 4)=5" falls into two
        // words, and the first is refused. Every planting is parsed before the level is loaded, so
        // a typing error ends the command before any board is printed.
        while (words >> word) {
            Planting p;
            if (!parsePlanting(word, p))
                usageError("'" + word +
                           "' is no planting: write (ROW,COLUMN)=COLOUR, rows and columns 1 to 8, "
                           "colours 0 to 15");
            line.push_back(p);
        }
    }
    Board board;
    if (!loadGoodLevel(args[0], board)) return exitBadFile;
    std::cout << levelText(board, "start", false);
    for (size_t i = 0; i < line.size(); ++i) {
        board = boardAfterPlanting(board, line[i]);
        std::cout << "\n"
                  << levelText(board,
                               "after planting " + std::to_string(i + 1) + ": " + lineText({line[i]}) + " and its scan",
                               false);
        // Play ends at the first board of one colour, so any plantings after it are not shown. The
        // status is 0 whether or not the line wins, since replay only shows what happens.
        if (boardIsUniform(board)) {
            std::cout << "# won: all " << colourName(board.cells[0]) << "\n";
            break;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) usageError("no command given");
    const std::string command = args[0];
    // With the command's name removed, args[0] is the first real argument in each command
    // function.
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << usageText;
        return 0;
    }
    try {
        if (command == "to-text") return commandToText(args);
        if (command == "from-text") return commandFromText(args);
        if (command == "check") return commandCheck(args);
        if (command == "render") return commandRender(args);
        if (command == "render-logo") return commandRenderLogo(args);
        if (command == "solve") return commandSolve(args);
        // ProgramExit is how the emulated game ends itself. Most commands catch it close to where
        // they run game code and name the file; the handler below takes those that get past them,
        // and the next one takes library errors such as a failed file copy.
        if (command == "replay") return commandReplay(args);
    } catch (const ProgramExit& stop) {
        std::cerr << "varnastelle-levels: the game stopped: " << stop.message << "\n";
        return exitBadFile;
    } catch (const std::exception& e) {
        std::cerr << "varnastelle-levels: " << e.what() << "\n";
        return exitBadFile;
    }
    usageError("unknown command '" + command + "'");
}
