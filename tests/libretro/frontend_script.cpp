/*
 * Plays a test script against a libretro core and checks every frame on the way. readScript turns
 * the lines into commands; playScript applies the clock and the system folder before the core is
 * loaded, then hands the list to a Player. Its run carries out one command at a time, and whatever
 * takes time goes through frame, which runs the core once and checks what the callbacks left in
 * seen. After "from" each frame is also hashed, and "again" puts the core back, repeats the kept
 * commands and compares the hashes. The first failure ends the process.
 */
#include "frontend_script.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend_core.h"
#include "hosts/native/png_file.h"

namespace {

// "press up+a 5" becomes the name press, the words "up+a" and "5", and the rest "up+a 5".
struct Command {
    int line = 0;
    std::string name;
    std::vector<std::string> words;
    std::string rest;  // all after the name, for type
};

// Does not return, so the code after a failed check can rely on what was checked, and keyCode can
// end in it without a value.
[[noreturn]] void fail(const std::string& why) {
    std::printf("FAIL: %s\n", why.c_str());
    std::fflush(stdout);
    std::exit(1);
}

std::vector<Command> readScript(const char* path) {
    std::ifstream in(path);
    if (!in) fail(std::string("cannot read the script ") + path);
    std::vector<Command> commands;
    std::string text;
    // Blank lines and # lines are skipped but still counted, so the number in a message is the
    // line in the script file.
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        Command command;
        command.line = line;
        std::istringstream words(text);
        words >> command.name;
        // The rest is cut from the raw line because splitting into words would lose runs of
        // spaces, which type has to send as they stand.
        const size_t space = text.find(' ');
        command.rest = space == std::string::npos ? "" : text.substr(space + 1);
        for (std::string word; words >> word;) command.words.push_back(word);
        commands.push_back(std::move(command));
    }
    return commands;
}

// Joins the named buttons into the bit set that inputState reads: "up+a" is bit 4 and bit 8,
// 0x110. Empty text has no parts and gives 0, no button held.
uint32_t buttonsOf(const std::string& names, int line) {
    static const std::map<std::string, unsigned> ids = {
        {"b", RETRO_DEVICE_ID_JOYPAD_B},          {"y", RETRO_DEVICE_ID_JOYPAD_Y},
        {"select", RETRO_DEVICE_ID_JOYPAD_SELECT}, {"start", RETRO_DEVICE_ID_JOYPAD_START},
        {"up", RETRO_DEVICE_ID_JOYPAD_UP},        {"down", RETRO_DEVICE_ID_JOYPAD_DOWN},
        {"left", RETRO_DEVICE_ID_JOYPAD_LEFT},    {"right", RETRO_DEVICE_ID_JOYPAD_RIGHT},
        {"a", RETRO_DEVICE_ID_JOYPAD_A},          {"x", RETRO_DEVICE_ID_JOYPAD_X},
        {"l", RETRO_DEVICE_ID_JOYPAD_L},          {"r", RETRO_DEVICE_ID_JOYPAD_R},
        {"l2", RETRO_DEVICE_ID_JOYPAD_L2},        {"r2", RETRO_DEVICE_ID_JOYPAD_R2},
    };
    uint32_t held = 0;
    std::istringstream parts(names);
    for (std::string part; std::getline(parts, part, '+');) {
        const auto id = ids.find(part);
        if (id == ids.end()) fail("script line " + std::to_string(line) + ": no button " + part);
        held |= 1u << id->second;
    }
    return held;
}

struct KeyName {
    const char* name;
    unsigned code;
};
const KeyName keyNames[] = {
    {"return", RETROK_RETURN}, {"escape", RETROK_ESCAPE}, {"space", RETROK_SPACE}, {"backspace", RETROK_BACKSPACE},
    {"tab", RETROK_TAB},       {"up", RETROK_UP},         {"down", RETROK_DOWN},   {"left", RETROK_LEFT},
    {"right", RETROK_RIGHT},   {"insert", RETROK_INSERT}, {"delete", RETROK_DELETE}, {"home", RETROK_HOME},
    {"end", RETROK_END},       {"pageup", RETROK_PAGEUP}, {"pagedown", RETROK_PAGEDOWN}, {"f1", RETROK_F1},
    {"f5", RETROK_F5},         {"f10", RETROK_F10},       {"f12", RETROK_F12},     {"kp_enter", RETROK_KP_ENTER},
};

// Names in the table go first, then single letters and digits, whose RETROK codes run in sequence:
// "c" is RETROK_a + 2.
unsigned keyCode(const std::string& name, int line) {
    for (const KeyName& key : keyNames)
        if (name == key.name) return key.code;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return RETROK_a + static_cast<unsigned>(name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return RETROK_0 + static_cast<unsigned>(name[0] - '0');
    fail("script line " + std::to_string(line) + ": no key " + name);
}

uint16_t modifiersOf(const std::string& names) {
    uint16_t mods = 0;
    std::istringstream parts(names);
    for (std::string part; std::getline(parts, part, '+');) {
        if (part == "shift") mods |= RETROKMOD_SHIFT;
        if (part == "ctrl") mods |= RETROKMOD_CTRL;
        if (part == "alt") mods |= RETROKMOD_ALT;
    }
    return mods;
}

// The hash so far can be passed in, so that two blocks give one value: frame chains the sound onto
// the picture this way. The multiplication wraps at 64 bits, which is defined for unsigned
// numbers.
uint64_t fnv(const void* data, size_t size, uint64_t hash = 1469598103934665603ULL) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
    return hash;
}

// Holds the core and the two passes over a stretch of script. From "from" on, keeping is set and
// commands and frame hashes are gathered; during "again", replaying is set and the same hashes are
// compared instead.
class Player {
public:
    Player(const char* core_path, const char* output_dir) : core(openCore(core_path)), out(output_dir) {}
    void play(const std::vector<Command>& commands);

private:
    void start();
    void checkAtLoad();
    void frame();
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void run(const Command& command);
    void runKeys(const Command& command);
    void shot(const std::string& name);
    void again(const std::string& how, int line);
    void refuseDamagedStates();

    CoreEntryPoints core;
    std::string out;
    std::vector<Command> kept;  // since "from"
    // Set by the first "from" and not cleared after, so commands that follow an "again" join the
    // kept ones, and a later "again" repeats those too.
    bool keeping = false;
    bool replaying = false;
    std::vector<uint8_t> fromState;
    std::vector<uint64_t> hashes;  // one a frame since "from"
    // The place in hashes of the next frame to compare while replaying.
    size_t replayed = 0;
    // The value of seen.dupes at the last expect-dupes; the next check counts from there.
    int64_t dupesChecked = 0;
};

void Player::start() {
    core.init();
    retro_system_av_info av{};
    core.getSystemAvInfo(&av);
    // The numbers are compared exactly because later checks build on them: 44100 samples a second
    // over 60 frames is the 735 that frame expects.
    if (av.geometry.base_width != 640 || av.geometry.base_height != 480 || av.geometry.aspect_ratio != 4.0f / 3.0f ||
        av.timing.fps != 60 || av.timing.sample_rate != 44100)
        fail("the core's picture or timing is not 640x480 at 4:3, 60 frames and 44.1 kHz");
    if (!core.loadGame(nullptr)) fail("retro_load_game with no content refused");
}

// Comes after start, when init and loadGame have given the core its chance to declare all this
// through the environment callback.
void Player::checkAtLoad() {
    if (core.apiVersion() != RETRO_API_VERSION) fail("the core's API version is not the header's");
    if (!seen.noGameDeclared) fail("the core did not declare SET_SUPPORT_NO_GAME");
    if (!seen.pixelFormatXrgb) fail("the core did not ask for XRGB8888");
    if (seen.descriptors != 16) fail("the core named " + std::to_string(seen.descriptors) + " controls, not 16");
    // An option the core did not name reads as an empty string here, so it fails as a wrong
    // default does.
    if (seen.optionDefaults["varnastelle_colour_marks"] != "off" ||
        seen.optionDefaults["varnastelle_pad_repeat"] != "on")
        fail("the core options' defaults are not marks off, repeat on");
    if (seen.keyboard == nullptr) fail("the core set no keyboard callback");
    if (core.serializeSize() == 0) fail("the core's save states have no size");
}

void Player::frame() {
    // Marks where this frame's sound begins, so that the hash covers its own samples and not all
    // the sound so far.
    const size_t before = seen.samples.size();
    core.run();
    if (seen.samplesLastFrame != 735) fail("a frame gave " + std::to_string(seen.samplesLastFrame) + " samples, not 735");
    // A dupe leaves the stored picture alone, so it can be empty here only when no real frame has
    // come yet.
    if (seen.picture.empty()) fail("the first frame was a dupe");
    if (seen.channelsDiffer) fail("the two channels differ");
    if (seen.badPitch) fail("a frame's pitch is not its width's");
    if (!keeping && !replaying) return;
    // The picture on show is hashed even after a dupe, so a frame sent in full on one pass and as
    // a dupe on the other still matches when it looks the same.
    uint64_t hash = fnv(seen.picture.data(), seen.picture.size() * 4);
    hash = fnv(seen.samples.data() + before, (seen.samples.size() - before) * 2, hash);
    // The first pass adds to the list and the second walks along it. A frame past the end of the
    // list fails just as a different one does.
    if (!replaying) {
        hashes.push_back(hash);
    } else if (replayed >= hashes.size() || hashes[replayed++] != hash) {
        fail("frame " + std::to_string(replayed) + " after the core was put back differs from the first time");
    }
}

// Writes the picture, the recording and the sound under one name. The recording comes out of a
// state made for the purpose, so taking a shot runs no frame.
void Player::shot(const std::string& name) {
    ScreenImage image;
    image.width = static_cast<int>(seen.width);
    image.height = static_cast<int>(seen.height);
    for (uint32_t pixel : seen.picture) {
        image.rgb.push_back(static_cast<uint8_t>(pixel >> 16));
        image.rgb.push_back(static_cast<uint8_t>(pixel >> 8));
        image.rgb.push_back(static_cast<uint8_t>(pixel));
    }
    std::string error;
    if (!writePng(out + "/" + name + ".png", image, &error)) fail("shot " + name + ": " + error);
    std::vector<uint8_t> state(core.serializeSize());
    if (!core.serialize(state.data(), state.size())) fail("shot " + name + ": retro_serialize failed");
    // The recording behind the core's own header (core_state.h): its
    // length at byte 32, where it starts at byte 40.
    uint64_t length = 0, start = 0;
    // Both numbers are stored low byte first: the bytes 0, 1 and then six zeros make 256.
    for (int i = 0; i < 8; ++i) length |= static_cast<uint64_t>(state[32 + i]) << (8 * i);
    for (int i = 0; i < 8; ++i) start |= static_cast<uint64_t>(state[40 + i]) << (8 * i);
    // Checked before the write, which would otherwise read past the end of the state.
    if (start + length > state.size()) fail("shot " + name + ": the state's recording lies outside it");
    // Only the recording is written, without the header before it; replayRecording puts such a
    // file into a state of its own.
    std::ofstream(out + "/" + name + ".rec", std::ios::binary)
        .write(reinterpret_cast<const char*>(state.data() + start), static_cast<std::streamsize>(length));
    std::ofstream(out + "/" + name + ".pcm", std::ios::binary)
        .write(reinterpret_cast<const char*>(seen.samples.data()),
               static_cast<std::streamsize>(seen.samples.size() * 2));
    std::printf("shot %s at frame %lld: recording of %llu bytes\n", name.c_str(),
                static_cast<long long>(seen.frames), static_cast<unsigned long long>(length));
}

void Player::runKeys(const Command& command) {
    if (command.name == "key") {
        if (command.words.empty()) fail("script line " + std::to_string(command.line) + ": key needs a name");
        const unsigned code = keyCode(command.words[0], command.line);
        const uint16_t mods = command.words.size() > 1 ? modifiersOf(command.words[1]) : 0;
        // The code doubles as the character below 128, as for return (13) or a letter. Keys above
        // that, such as up, and keys with Ctrl or Alt send character 0, which leaves the core to
        // go by code and modifiers.
        const uint32_t character = code < 128 && (mods & (RETROKMOD_CTRL | RETROKMOD_ALT)) == 0 ? code : 0;
        // Down and up both reach the core before its next frame, so a key is not held across
        // frames.
        seen.keyboard(true, code, character, mods);
        seen.keyboard(false, code, 0, mods);
        frames(3);
        return;
    }
    for (char c : command.rest) {
        // The key code is unknown, so the character alone says what was typed. The cast keeps a
        // byte above 127 positive: 0xE9 arrives as 233 and is not sign-extended.
        seen.keyboard(true, RETROK_UNKNOWN, static_cast<uint8_t>(c), 0);
        seen.keyboard(false, RETROK_UNKNOWN, 0, 0);
        frames(2);
    }
}

// A state made now, damaged two ways (one byte of its recording, its mark
// of a state of this core): the core refuses each, and the game goes on as
// it was, which the frames after show when this stands between "from" and
// "again restore".
void Player::refuseDamagedStates() {
    std::vector<uint8_t> state(core.serializeSize());
    if (!core.serialize(state.data(), state.size())) fail("retro_serialize failed before the damaged states");
    uint64_t length = 0, start = 0;
    for (int i = 0; i < 8; ++i) length |= static_cast<uint64_t>(state[32 + i]) << (8 * i);
    for (int i = 0; i < 8; ++i) start |= static_cast<uint64_t>(state[40 + i]) << (8 * i);
    // An empty recording would have no byte to damage, so it fails here too.
    if (length == 0 || start + length > state.size()) fail("the state's recording lies outside it");
    std::vector<uint8_t> damaged = state;
    // Flips one bit in the middle of the recording: with start 48 and length 100 it is byte 98.
    // The header stays whole, so the refusal has to come from the recording itself.
    damaged[start + length / 2] ^= 0x10;
    if (core.unserialize(damaged.data(), damaged.size())) fail("retro_unserialize took a state whose recording was damaged");
    // Starts from the good state again, so that the mark is the only thing wrong this time.
    damaged = state;
    damaged[0] ^= 0x01;
    if (core.unserialize(damaged.data(), damaged.size())) fail("retro_unserialize took a state without its mark");
    if (!replaying) std::printf("damaged states refused at frame %lld\n", static_cast<long long>(seen.frames));
}

// Only the core is put back; the held buttons and the options in seen stay as the script left
// them. Reset and reload go to the start of the game and not to the moment of "from", so their
// frames can be expected to match only when "from" stood at that start.
void Player::again(const std::string& how, int line) {
    if (!keeping) fail("script line " + std::to_string(line) + ": again without from");
    if (how == "restore") {
        if (!core.unserialize(fromState.data(), fromState.size())) fail("retro_unserialize refused the state");
    } else if (how == "reset") {
        core.reset();
    } else if (how == "reload") {
        core.unloadGame();
        if (!core.loadGame(nullptr)) fail("retro_load_game failed the second time");
    } else {
        fail("script line " + std::to_string(line) + ": again restore, reset or reload");
    }
    const std::vector<Command> commands = kept;
    // While this is set, run keeps no commands and frame adds no hashes, so the lists being
    // repeated do not grow. "from" and "again" are not among the kept commands, so a repeat cannot
    // start another.
    replaying = true;
    replayed = 0;
    for (const Command& command : commands) run(command);
    // Too many frames already fail in frame; this catches too few.
    if (replayed != hashes.size()) fail("the second time ran " + std::to_string(replayed) + " frames, not " + std::to_string(hashes.size()));
    std::printf("again %s: %zu frames the same\n", how.c_str(), replayed);
    replaying = false;
}

void Player::run(const Command& command) {
    const std::string& name = command.name;
    // Reads word i as a number, or gives the fallback when the line has no such word: "press a" is
    // held for 3 frames, "hold a" for 1.
    const auto number = [&](size_t i, int fallback) {
        return command.words.size() > i ? std::atoi(command.words[i].c_str()) : fallback;
    };
    // Kept before it is carried out, in script order.
    if (keeping && !replaying && name != "again" && name != "from") kept.push_back(command);
    if (name == "frames") {
        frames(number(0, 1));
    } else if (name == "press" || name == "hold") {
        // After hold the buttons stay down through the commands that follow, until another press
        // or hold sets them anew.
        seen.held = buttonsOf(command.words.empty() ? "" : command.words[0], command.line);
        frames(number(1, name == "press" ? 3 : 1));
        if (name == "press") {
            // The frames with nothing held let the core see the release, so that the same button
            // pressed next is a new press.
            seen.held = 0;
            frames(3);
        }
    } else if (name == "key" || name == "type") {
        runKeys(command);
    } else if (name == "option") {
        seen.optionValues[command.words.at(0)] = command.words.at(1);
        // The core learns of the change when it next asks for variable updates, which clears this
        // flag.
        seen.optionsChanged = true;
    } else if (name == "shot") {
        // Not repeated on the second pass, where it would write over the files of the first.
        if (!replaying) shot(command.words.at(0));
    } else if (name == "expect-dupes") {
        const int64_t dupes = seen.dupes - dupesChecked;
        // Moves on during a repeat as well, so the next check counts only the dupes after this
        // point.
        dupesChecked = seen.dupes;
        if (!replaying && dupes < number(0, 1))
            fail("script line " + std::to_string(command.line) + ": " + std::to_string(dupes) + " dupes");
    } else if (name == "expect-shutdown" || name == "expect-no-shutdown") {
        if (seen.shutdownAsked != (name == "expect-shutdown"))
            fail("script line " + std::to_string(command.line) + ": " + name + " did not hold");
    } else if (name == "from") {
        // The buffer has to have its full size before serialize fills it. A second "from" replaces
        // the state and drops the commands and hashes gathered since the first.
        fromState.assign(core.serializeSize(), 0);
        if (!core.serialize(fromState.data(), fromState.size())) fail("retro_serialize failed at from");
        keeping = true;
        kept.clear();
        hashes.clear();
    } else if (name == "again") {
        again(command.words.at(0), command.line);
    } else if (name == "refuse-damaged-states") {
        refuseDamagedStates();
    } else if (name != "clock" && name != "system") {
        // "clock" and "system" pass without effect here, since playScript has dealt with them
        // already.
        fail("script line " + std::to_string(command.line) + ": no command " + name);
    }
}

void Player::play(const std::vector<Command>& commands) {
    start();
    checkAtLoad();
    for (const Command& command : commands) run(command);
    core.unloadGame();
    core.deinit();
    std::printf("%lld frames, %lld dupes, %zu samples\n", static_cast<long long>(seen.frames),
                static_cast<long long>(seen.dupes), seen.samples.size());
}

}  // namespace

// The core's test hook for the time of day the game starts at.
static void setTestClock(const std::string& time) {
#if defined(_WIN32)
    _putenv_s("VARNASTELLE_TEST_CLOCK", time.c_str());
#else
    // The last argument lets the script's time replace one already in the environment.
    setenv("VARNASTELLE_TEST_CLOCK", time.c_str(), 1);
#endif
}

int playScript(const char* core_path, const char* script_path, const char* output_dir) {
    const std::vector<Command> commands = readScript(script_path);
    // Static because seen keeps a bare pointer to its characters, which must stay good after this
    // function returns.
    static std::string system_folder;
    // Both are looked for in the whole script before the Player loads the core, so they hold from
    // its first call. When one is given twice, the last counts.
    for (const Command& command : commands) {
        if (command.name == "clock" && !command.words.empty()) setTestClock(command.words[0]);
        if (command.name == "system" && !command.words.empty()) system_folder = command.words[0];
    }
    // Taken after the loop, as a later assignment to the string could move its characters. Without
    // a system line the folder is the empty string.
    seen.systemFolder = system_folder.c_str();
    Player player(core_path, output_dir);
    player.play(commands);
    return 0;
}
