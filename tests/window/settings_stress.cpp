// Two windows switching the colour marks at the same moments: two
// processes each change the settings file COUNT times as fast as they can,
// each change turning the colour aid to the other of what the file holds,
// and after every change read the file back as a third window starting
// then would. The player's own lines (a comment, settings of another
// program, an unknown line) must survive every change, and no reading may
// find the file missing, empty, cut short, or without exactly one
// colour-aid line. Every change must also see the one before it (the
// windows take turns): the changes find the aid off as often as on, and the
// file, off at the start, is off again after the even number of them.
// Prints the figures; exits 1 when anything was lost, 2 when the run itself
// failed.
//
//     varna_settings_stress [COUNT]      (2000 when not given)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/sdl/window_settings.h"

namespace {

constexpr unsigned deadline_s = 200;

const std::vector<std::string> playersLines = {
    "# my settings, kept by hand", "scale = 3", "some-other-program = yes", "not a setting at all", "last = line",
};

struct Tally {
    long writeFailures = 0;
    long badReads = 0;    // missing, empty, cut short or with a player's line gone
    long emptyReads = 0;  // of those, the empty or missing ones
    long lostLines = 0;   // the player's lines missing in the bad readings, summed
    long foundOff = 0;    // changes that found the aid off in the file
    long foundOn = 0;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What is wrong with the file's text: empty when nothing is. Counts the
// player's lines it lacks into `lost`.
std::string faultOf(const std::string& text, long& lost) {
    if (text.empty()) return "empty";
    if (text.back() != '\n') return "cut short";
    const std::vector<std::string> lines = linesOf(text);
    int colour_lines = 0;
    std::string fault;
    for (const std::string& line : lines) {
        if (line == "colour-aid = on" || line == "colour-aid = off") {
            ++colour_lines;
        } else if (line.find("colour-aid") != std::string::npos) {
            fault = "a broken colour-aid line: '" + line + "'";
        }
    }
    for (const std::string& mine : playersLines) {
        bool found = false;
        for (const std::string& line : lines) found = found || line == mine;
        if (!found) {
            ++lost;
            if (fault.empty()) fault = "the player's line '" + mine + "' is gone";
        }
    }
    if (fault.empty() && colour_lines != 1) fault = std::to_string(colour_lines) + " colour-aid lines";
    return fault;
}

std::string contentsOf(const std::string& path, bool& found) {
    std::ifstream file(path, std::ios::binary);
    found = static_cast<bool>(file);
    std::ostringstream text;
    if (found) text << file.rdbuf();
    return text.str();
}

// One window's part; writes its tally to `out` (a pipe) as four numbers.
void toggleMany(const std::string& path, long count, int out, int which) {
    Tally tally;
    std::string first_failure, first_fault;
    for (long i = 0; i < count; ++i) {
        std::string error;
        const auto change = [&tally](WindowSettings& settings) {
            ++(settings.colourAid ? tally.foundOn : tally.foundOff);
            settings.colourAid = !settings.colourAid;
        };
        if (!changeWindowSettings(path, change, error)) {
            ++tally.writeFailures;
            if (first_failure.empty()) first_failure = error;
        }
        bool found = false;
        const std::string text = contentsOf(path, found);
        const std::string fault = found ? faultOf(text, tally.lostLines) : "missing";
        if (!fault.empty()) {
            ++tally.badReads;
            if (!found || text.empty()) ++tally.emptyReads;
            if (first_fault.empty()) first_fault = fault;
        }
    }
    if (!first_failure.empty()) std::printf("window %d: first failed write: %s\n", which, first_failure.c_str());
    if (!first_fault.empty()) std::printf("window %d: first bad reading: %s\n", which, first_fault.c_str());
    std::fflush(stdout);
    const std::string figures = std::to_string(tally.writeFailures) + " " + std::to_string(tally.badReads) + " " +
                                std::to_string(tally.emptyReads) + " " + std::to_string(tally.lostLines) + " " +
                                std::to_string(tally.foundOff) + " " + std::to_string(tally.foundOn) + "\n";
    if (write(out, figures.data(), figures.size()) != static_cast<ssize_t>(figures.size())) _exit(2);
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 2000;
    if (count < 1) {
        std::fprintf(stderr, "usage: varna_settings_stress [COUNT]\n");
        return 2;
    }
    char name[] = "/tmp/varna-settings-stress-XXXXXX";
    if (mkdtemp(name) == nullptr) {
        std::perror("varna_settings_stress: mkdtemp");
        return 2;
    }
    const std::string folder = name, path = folder + "/varnastelle/settings";
    std::filesystem::create_directories(folder + "/varnastelle");
    {
        std::ofstream file(path, std::ios::binary);
        for (const std::string& line : playersLines) file << line << "\n";
        file << "colour-aid = off\n";
    }

    const auto start = std::chrono::steady_clock::now();
    int pipes[2][2];
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        if (pipe(pipes[w]) != 0) {
            std::perror("varna_settings_stress: pipe");
            return 2;
        }
        children[w] = fork();
        if (children[w] < 0) {
            std::perror("varna_settings_stress: fork");
            return 2;
        }
        if (children[w] == 0) {
            alarm(deadline_s);  // its own deadline, well inside the test's
            close(pipes[w][0]);
            toggleMany(path, count, pipes[w][1], w + 1);
        }
        close(pipes[w][1]);
    }
    Tally total;
    bool run_failed = false;
    for (int w = 0; w < 2; ++w) {
        char buffer[128] = {};
        const ssize_t got = read(pipes[w][0], buffer, sizeof buffer - 1);
        Tally t;
        if (got <= 0 || std::sscanf(buffer, "%ld %ld %ld %ld %ld %ld", &t.writeFailures, &t.badReads, &t.emptyReads,
                                    &t.lostLines, &t.foundOff, &t.foundOn) != 6) {
            run_failed = true;
        }
        total.writeFailures += t.writeFailures;
        total.badReads += t.badReads;
        total.emptyReads += t.emptyReads;
        total.lostLines += t.lostLines;
        total.foundOff += t.foundOff;
        total.foundOn += t.foundOn;
        int status = 0;
        if (waitpid(children[w], &status, 0) != children[w] || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            run_failed = true;
            if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
                std::printf("window %d did not finish its toggles within %u s\n", w + 1, deadline_s);
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    bool found = false;
    long lost_at_end = 0;
    const std::string final_text = contentsOf(path, found);
    const std::string final_fault = found ? faultOf(final_text, lost_at_end) : "missing";
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/varnastelle")) {
        const std::string file = entry.path().filename().string();
        if (file != "settings" && file != "settings.lock") leftovers.push_back(file);
    }
    std::filesystem::remove_all(folder);
    const bool ends_off = final_text.find("colour-aid = off\n") != std::string::npos;
    const bool took_turns = total.foundOff == total.foundOn && total.foundOff + total.foundOn == 2 * count && ends_off;

    std::printf(
        "2 windows x %ld toggles in %.2f s: %ld failed writes, %ld bad readings (%ld empty or missing), "
        "%ld player's lines missing in them; at the end %ld of %zu player's lines lost%s%s\n",
        count, seconds, total.writeFailures, total.badReads, total.emptyReads, total.lostLines, lost_at_end,
        playersLines.size(), final_fault.empty() ? "" : ", the file: ", final_fault.c_str());
    std::printf("the changes found the aid off %ld times and on %ld times, and left it %s%s\n", total.foundOff,
                total.foundOn, ends_off ? "off" : "on",
                took_turns ? "" : ": some change did not see the one before it");
    for (const std::string& file : leftovers) std::printf("left behind in the folder: %s\n", file.c_str());
    if (run_failed) {
        std::printf("a window's process did not finish its part\n");
        return 2;
    }
    const bool lost_nothing =
        total.writeFailures == 0 && total.badReads == 0 && final_fault.empty() && leftovers.empty() && took_turns;
    return lost_nothing ? 0 : 1;
}
