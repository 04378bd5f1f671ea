// varnastelle-headless: the game driven by a script, on a virtual clock, for
// tests and tools. See the usage text below.
#include <cerrno>
#include <iostream>
#include <new>
#include <sstream>
#include <string>

#include "hosts/headless/run_script.h"
#include "hosts/headless/script.h"
#include "hosts/headless/script_file.h"
#include "hosts/headless/standard_streams.h"
#include "hosts/native/default_drive.h"

namespace {

constexpr const char* usage =
    "usage: varnastelle-headless [--drive-c DIR] [SCRIPT]\n"
    "       varnastelle-headless [--drive-c DIR] --replay RECORDING [SCRIPT]\n"
    "       varnastelle-headless [--drive-c DIR] --resume RECORDING [SCRIPT]\n"
    "Plays Varnastelle with keys from SCRIPT (standard input when none is\n"
    "given, or \"-\") on a virtual clock that starts at 12:00:00.00, and prints\n"
    "what the script asks for. One command a line; blank lines and lines\n"
    "starting with # are ignored:\n"
    "  clock HH:MM:SS.hh   set the time of day (at the top of the script: the\n"
    "                      time the game starts at, and is seeded from)\n"
    "  key NAME ...        queue keys: a printable character, Enter Esc Space\n"
    "                      Backspace Tab Up Down Left Right Home End PgUp PgDn\n"
    "                      Insert Delete F1..F12, or code:N (character N)\n"
    "  type TEXT           queue the characters of the rest of the line\n"
    "  wait MS             let MS milliseconds of virtual time pass\n"
    "  screen              print the text console\n"
    "  state [FIELD ...]   print the game's records as one JSON line: every\n"
    "                      field, or only those named, in the order named\n"
    "  pixel X Y           print the colour of a graphics pixel\n"
    "  cell COL ROW        print a text cell: code, foreground, background\n"
    "  shot FILE           write the screen as a PNG\n"
    "  tones               print the speaker tones since the last \"tones\"\n"
    "  mode                print graphics or text\n"
    "Commands run when the game tests the keyboard and finds no key. When the\n"
    "game ends, the remaining printing commands run, then \"exit N\".\n"
    "Options:\n"
    "  --drive-c DIR       the folder that is drive C (default: the game's own)\n"
    "  --record FILE       also record the game into FILE, as the window does\n"
    "  --replay RECORDING  play a recording made in the window or on the page\n"
    "                      (varnastelle --record) as fast as it goes, then run\n"
    "                      the script's printing commands on the final state\n"
    "  --resume RECORDING  go on with the game RECORDING holds: it is replayed as\n"
    "                      fast as it goes, then played on from SCRIPT on a clock\n"
    "                      that carries on from the recording's, and recorded on\n"
    "                      into the same file\n"
    "  --help              show this text\n";

// One line: the driver runs in scripts and tests, whose logs need the
// fault, not the whole help.
int usageError(const std::string& what) {
    std::cerr << "varnastelle-headless: " << what << " (--help shows the usage)\n";
    return 2;
}

// A fault of the driver's own: one line, exit code 2.
int driverFault(const std::string& what) {
    std::cerr << "varnastelle-headless: " << what << '\n';
    return 2;
}

struct Arguments {
    std::string driveC;
    std::string scriptName = "-";
    std::string replayName;
    std::string recordName;
    std::string resumeName;
    bool haveScript = false;
};

// The command line into `arguments`; the exit code when the driver is to
// exit at once (the help, a mistake in the command), else -1.
int readArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << usage;
            return flushedWhole(std::cout) ? 0 : driverFault(standardOutputFault(errno));
        } else if (arg == "--drive-c") {
            if (i + 1 >= argc) return usageError("--drive-c needs a folder");
            arguments.driveC = argv[++i];
        } else if (arg == "--record") {
            if (i + 1 >= argc) return usageError("--record needs a file");
            arguments.recordName = argv[++i];
        } else if (arg == "--replay") {
            if (i + 1 >= argc) return usageError("--replay needs a recording");
            arguments.replayName = argv[++i];
        } else if (arg == "--resume") {
            if (i + 1 >= argc) return usageError("--resume needs a recording");
            arguments.resumeName = argv[++i];
        } else if (arg.rfind("--drive-c=", 0) == 0) {
            arguments.driveC = arg.substr(10);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else if (arguments.haveScript) {
            return usageError("only one script may be given");
        } else {
            arguments.scriptName = arg;
            arguments.haveScript = true;
        }
    }
    // A replay's keys come from the recording: recording it again would
    // only copy it, so asking for both is a mistake in the command.
    if (!arguments.replayName.empty() && !arguments.recordName.empty()) {
        return usageError("--record and --replay cannot go together");
    }
    // A resumed game is recorded on into its own file.
    if (!arguments.resumeName.empty() && !(arguments.replayName.empty() && arguments.recordName.empty())) {
        return usageError("--resume goes with neither --record nor --replay");
    }
    return -1;
}

}  // namespace

// A file or a script too large for the memory ends the run with one line,
// not an abort.
int main(int argc, char** argv) try {
    if (!prepareStandardStreams()) return driverFault(standardOutputFault(EBADF));
    Arguments arguments;
    if (const int code = readArguments(argc, argv, arguments); code >= 0) return code;
    const std::string drive_c = arguments.driveC.empty() ? defaultDriveC() : arguments.driveC;

    std::vector<Command> script;
    const std::string& script_name = arguments.scriptName;
    try {
        if (!arguments.replayName.empty() && !arguments.haveScript) {
            // Nothing to print but the exit line.
        } else {
            std::istringstream in(readScriptText(script_name));
            script = parseScript(in);
        }
    } catch (const ScriptError& error) {
        return driverFault((script_name == "-" ? std::string("standard input") : script_name) + ": " + error.message);
    }

    if (!arguments.resumeName.empty()) {
        return runHeadlessResume(arguments.resumeName, std::move(script), drive_c, std::cout, std::cerr);
    }
    if (!arguments.replayName.empty()) {
        return runHeadlessReplayFile(arguments.replayName, std::move(script), drive_c, std::cout, std::cerr);
    }
    return runHeadlessCommands(std::move(script), drive_c, std::cout, std::cerr, arguments.recordName);
} catch (const std::bad_alloc&) {
    std::cerr << "varnastelle-headless: out of memory" << std::endl;
    return 2;
}
