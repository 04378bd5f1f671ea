#include "hosts/headless/run_script.h"

#include <sstream>

#include "hosts/headless/headless_host.h"
#include "machine/dos_files.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "program/startup.h"

namespace {

// The game's own end: its message, the script's remaining printing commands
// on the final screen, then the exit line; the exit code as the driver
// exits with it.
int reportExit(HeadlessHost& host, const ProgramExit& stop, std::ostream& out, std::ostream& err) {
    out.flush();
    if (!stop.message.empty()) err << stop.message << '\n';
    host.finishAfterExit();
    out << "exit " << stop.code << '\n';
    out.flush();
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
    auto record_end = [&](int code, bool stopped) {
        RecordedCall end;
        end.kind = RecordedCall::end;
        end.exitCode = code & 255;
        end.stoppedByPlayer = stopped;
        recording.add(end);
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
            out << "end of script\n";
            return recording.failed() ? reportFault(recording.error(), 2, out, err) : 0;
        } catch (const ProgramExit& stop) {
            record_end(stop.code, false);
            const int code = reportExit(host, stop, out, err);
            return recording.failed() ? reportFault(recording.error(), 2, out, err) : code;
        }
    } catch (const HarnessError& error) {
        return reportFault(error.message, 2, out, err);
    }
}

int runHeadlessReplay(RecordingReader& recording, std::vector<Command> script, const std::string& drive_c,
                      std::ostream& out, std::ostream& err) {
    const std::string refusal = playbackRefusal(recording.header(), VARNA_VERSION, drive_c);
    if (!refusal.empty()) {
        err << "varnastelle-headless: " << refusal << '\n';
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
            out << "end of recording\n";
            return 0;
        } catch (const ProgramExit& stop) {
            player.checkEnd(stop.code);
            return reportExit(host, stop, out, err);
        }
    } catch (const RecordingError& error) {
        return reportFault(error.message, 3, out, err);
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
