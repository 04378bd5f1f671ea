/*
 * Runs one game per call and turns the way it ended into closing output and an exit code. Each run
 * builds a Session on the drive folder and a HeadlessHost holding the script, sets up the
 * recording if there is one, then plays or replays. A refused recording yields a SessionEnd just
 * as a finished game does, so both leave through reportEnd, which chooses the wording and the
 * code. Where a closing line is due, finish writes it and checks that the output got out.
 */
#include "hosts/headless/run_script.h"

#include <cerrno>
#include <sstream>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/standard_streams.h"
#include "hosts/middle/session.h"

namespace {

// A fault of the harness or of a recording: one line, and its exit code.
int reportFault(const std::string& message, int exit_code, std::ostream& out, std::ostream& err) {
    // Flushed first so that, where both streams go to one place, the fault comes after the output
    // printed before it.
    out.flush();
    err << "varnastelle-headless: " << message << '\n';
    return exit_code;
}

// The driver's last lines: the script's remaining printing commands on the
// final screen when asked for, then `line`; 2 and the fault when they
// cannot be written, else the recording's fault, if any, or exit_code.
int finish(HeadlessHost& host, const SessionEnd& end, bool run_output_commands, const std::string& line, int exit_code,
           std::ostream& out, std::ostream& err) {
    // A fault in these commands returns at once, so the closing line is not printed after it.
    if (run_output_commands) {
        const std::string fault = host.finishAfterExit();
        if (!fault.empty()) return reportFault(fault, 2, out, err);
    }
    out << line << '\n';
    // errno is read straight after the flush, before another call can change it.
    if (!flushedWhole(out)) return reportFault(standardOutputFault(errno), 2, out, err);
    // A recording fault outranks the game's own code: a game that ended with 0 still returns 2,
    // although "exit 0" is already printed.
    return end.recordingFault.empty() ? exit_code : reportFault(end.recordingFault, 2, out, err);
}

// The end in the driver's words; the exit code as the driver exits with it.
int reportEnd(HeadlessHost& host, const SessionEnd& end, std::ostream& out, std::ostream& err) {
    switch (end.how) {
        case SessionEnd::How::gameExit:
            // The game's own end: its message, the printing commands, the
            // exit line.
            out.flush();
            if (!end.message.empty()) err << end.message << '\n';
            // The line shows the full code while the caller gets its low eight bits: 256 prints
            // "exit 256" and returns 0.
            return finish(host, end, true, "exit " + std::to_string(end.code), end.code & 255, out, err);
        case SessionEnd::How::stoppedByPlayer: return finish(host, end, false, "end of script", 0, out, err);
        case SessionEnd::How::recordedStop:
        case SessionEnd::How::stoppedByViewer: return finish(host, end, true, "end of recording", 0, out, err);
        // 3 keeps a bad recording apart from the harness faults, which return 2 below.
        case SessionEnd::How::badRecording: return reportFault(end.message, 3, out, err);
        case SessionEnd::How::harnessFault:
        case SessionEnd::How::recordingNotOpened: break;
    }
    return reportFault(end.message, 2, out, err);
}

// The pointer must be the HeadlessHost itself: the cast is unchecked, and both callers pass &host
// next to this function.
int64_t virtualElapsedMs(void* host) { return static_cast<HeadlessHost*>(host)->elapsedMs(); }

}  // namespace

int runHeadlessCommands(std::vector<Command> script, const std::string& drive_c, std::ostream& out, std::ostream& err,
                        const std::string& record_to) {
    Session session(drive_c);
    HeadlessHost host(std::move(script), out);
    if (!record_to.empty()) {
        if (const std::optional<SessionEnd> refused = session.recordTo(record_to))
            return reportEnd(host, *refused, out, err);
    }
    // Comes before run because these commands set the time the game starts at and is seeded from.
    host.runOpeningClockCommands();
    return reportEnd(host, session.run(host, virtualElapsedMs, &host), out, err);
}

int runHeadlessReplay(RecordingReader& recording, std::vector<Command> script, const std::string& drive_c,
                      std::ostream& out, std::ostream& err, const std::string& recording_name) {
    Session session(drive_c);
    HeadlessHost host(std::move(script), out);
    if (const std::optional<SessionEnd> refused = session.playReader(recording, recording_name)) {
        return reportEnd(host, *refused, out, err);
    }
    // A replay gets no elapsed-time callback and runs no opening clock commands, unlike the runs
    // played from a script.
    return reportEnd(host, session.replayFast(host), out, err);
}

int runHeadlessReplayFile(const std::string& file_name, std::vector<Command> script, const std::string& drive_c,
                          std::ostream& out, std::ostream& err) {
    Session session(drive_c);
    HeadlessHost host(std::move(script), out);
    if (const std::optional<SessionEnd> refused = session.playFile(file_name))
        return reportEnd(host, *refused, out, err);
    return reportEnd(host, session.replayFast(host), out, err);
}

int runHeadlessResume(const std::string& file_name, std::vector<Command> script, const std::string& drive_c,
                      std::ostream& out, std::ostream& err) {
    Session session(drive_c);
    HeadlessHost host(std::move(script), out);
    // A refusal returns here, before any command of the script has been carried out.
    if (const std::optional<SessionEnd> refused = session.resume(file_name)) return reportEnd(host, *refused, out, err);
    host.runOpeningClockCommands();
    return reportEnd(host, session.runResumed(host, virtualElapsedMs, &host), out, err);
}

int runHeadlessScript(const std::string& script, const std::string& drive_c, std::ostream& out, std::ostream& err) {
    // Parsing finishes before runHeadlessCommands creates a Session, so a bad script returns 2
    // without a game. No record_to is passed, so these runs are not recorded.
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
