#include "hosts/headless/run_script.h"

#include <sstream>

#include "hosts/headless/headless_host.h"
#include "machine/dos_files.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "program/startup.h"

int runHeadlessCommands(std::vector<Command> script, const std::string& drive_c, std::ostream& out, std::ostream& err) {
    HeadlessHost host(std::move(script), out);
    attachHost(host);
    setDriveC(drive_c);
    host.runOpeningClockCommands();
    try {
        try {
            runVarnastelle();
        } catch (const ScriptEnded&) {
            out << "end of script\n";
            return 0;
        } catch (const ProgramExit& stop) {
            out.flush();
            if (!stop.message.empty()) err << stop.message << '\n';
            host.finishAfterExit();
            out << "exit " << stop.code << '\n';
            out.flush();
            return stop.code & 255;
        }
    } catch (const HarnessError& error) {
        out.flush();
        err << "varnastelle-headless: " << error.message << '\n';
        return 2;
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
