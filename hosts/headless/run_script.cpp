#include "hosts/headless/run_script.h"

#include <cerrno>
#include <sstream>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/standard_streams.h"
#include "machine/dos_files.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "program/startup.h"

namespace {

// The driver's last line: a HarnessError when it cannot be written.
void printLastLine(std::ostream& out, const std::string& line) {
    out << line << '\n';
    if (!flushedWhole(out)) throw HarnessError{standardOutputFault(errno)};
}

// The game's own end: its message, the script's remaining printing commands
// on the final screen, then the exit line; the exit code as the driver
// exits with it.
int reportExit(HeadlessHost& host, const ProgramExit& stop, std::ostream& out, std::ostream& err) {
    out.flush();
    if (!stop.message.empty()) err << stop.message << '\n';
    host.finishAfterExit();
    printLastLine(out, "exit " + std::to_string(stop.code));
    return stop.code & 255;
}

// A fault of the harness or of a recording: one line, and its exit code.
int reportFault(const std::string& message, int exit_code, std::ostream& out, std::ostream& err) {
    out.flush();
    err << "varnastelle-headless: " << message << '\n';
    return exit_code;
}

}  // namespace

int runHeadlessCommands(std::vector<Command> script, const std::string& drive_c, std::ostream& out, std::ostream& err,
                        const std::string& record_to) {
    HeadlessHost host(std::move(script), out);
    RecordingWriter recording;
    RecordingHost recorder(
        host, recording, [](void* context) { return static_cast<HeadlessHost*>(context)->elapsedMs(); }, &host);
    if (!record_to.empty()) {
        std::string error;
        if (!recording.open(record_to, {VARNA_VERSION, startingDataPath(), shippedDataChecksum(drive_c)}, error)) {
            err << "varnastelle-headless: " << error << '\n';
            return 2;
        }
        attachHost(recorder);
    } else {
        attachHost(host);
    }
    bool recording_ended = false;
    auto record_end = [&](int code, bool stopped) {
        if (recording_ended) return;  // a fault after the game's end comes after its end record
        recording_ended = true;
        recorder.recordEnd(code, stopped);
        recording.close();
    };
    setDriveC(drive_c);
    host.runOpeningClockCommands();
    try {
        try {
            runVarnastelle();
        } catch (const ScriptEnded&) {
            // A script that runs out stops the game as a closed window does.
            record_end(0, true);
            printLastLine(out, "end of script");
            return recording.failed() ? reportFault(recording.error(), 2, out, err) : 0;
        } catch (const ProgramExit& stop) {
            record_end(stop.code, false);
            const int code = reportExit(host, stop, out, err);
            return recording.failed() ? reportFault(recording.error(), 2, out, err) : code;
        }
    } catch (const HarnessError& error) {
        // The driver stops the game where it stands, as a closed window
        // does: the recording ends there, whole, and replays to that point.
        record_end(0, true);
        return reportFault(error.message, 2, out, err);
    }
}

int runHeadlessReplay(RecordingReader& recording, std::vector<Command> script, const std::string& drive_c,
                      std::ostream& out, std::ostream& err, const std::string& recording_name) {
    // The recording's faults name it, as the reader's own do.
    const std::string named = recording_name.empty() ? "" : recording_name + ": ";
    const std::string refusal = playbackRefusal(recording.header(), VARNA_VERSION, drive_c);
    if (!refusal.empty()) {
        err << "varnastelle-headless: " << named << refusal << '\n';
        return 3;
    }
    RecordingPlayer player(recording);
    HeadlessHost host(std::move(script), out);
    host.playRecording(player);
    attachHost(host);
    setDriveC(drive_c);
    try {
        try {
            runVarnastelle();
        } catch (const PlaybackStopped&) {
            host.finishAfterExit();
            printLastLine(out, "end of recording");
            return 0;
        } catch (const ProgramExit& stop) {
            player.checkEnd(stop.code);
            return reportExit(host, stop, out, err);
        }
    } catch (const RecordingError& error) {
        return reportFault(named + error.message, 3, out, err);
    } catch (const HarnessError& error) {
        return reportFault(error.message, 2, out, err);
    }
}

int runHeadlessScript(const std::string& script, const std::string& drive_c, std::ostream& out, std::ostream& err) {
    std::vector<Command> commands;
    try {
        std::istringstream in(script);
        commands = parseScript(in);
    } catch (const ScriptError& error) {
        err << "varnastelle-headless: " << error.message << '\n';
        return 2;
    }
    return runHeadlessCommands(std::move(commands), drive_c, out, err);
}
