// The recording format: what is written reads back exactly, runs included;
// long quiet stretches take a few bytes; a damaged, endless or foreign file
// is a clear error before it fills the memory; a write that fails keeps what
// was written whole; and an old recording is replaced only by a new one
// that holds something.
#include "hosts/middle/recording.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "hosts/middle/recording_host.h"
#include "hosts/doubles/silent_host.h"
#include "machine/keyboard.h"

namespace {

RecordedCall clock(int hundredths_of_day) {
    RecordedCall call;
    call.kind = RecordedCall::clockRead;
    call.time.hundredths = hundredths_of_day % 100;
    call.time.seconds = hundredths_of_day / 100 % 60;
    call.time.minutes = hundredths_of_day / 6000 % 60;
    call.time.hours = hundredths_of_day / 360000;
    return call;
}

RecordedCall keyTest(std::vector<uint8_t> keys = {}) {
    RecordedCall call;
    call.kind = RecordedCall::keyTest;
    call.keys = std::move(keys);
    return call;
}

RecordedCall keyWait(std::vector<uint8_t> keys) {
    RecordedCall call;
    call.kind = RecordedCall::keyWait;
    call.keys = std::move(keys);
    return call;
}

RecordedCall delay(int ms, std::vector<uint8_t> keys = {}) {
    RecordedCall call;
    call.kind = RecordedCall::delay;
    call.delay_ms = ms;
    call.keys = std::move(keys);
    return call;
}

RecordedCall pace(int ms) {
    RecordedCall call;
    call.kind = RecordedCall::pace;
    call.delay_ms = ms;
    return call;
}

RecordedCall end(int code, bool stopped = false) {
    RecordedCall call;
    call.kind = RecordedCall::end;
    call.exitCode = code;
    call.stoppedByPlayer = stopped;
    return call;
}

RecordingHeader header() { return {"1.4.0", "c:\\varna\\", 0x1234abcd}; }

std::vector<RecordedCall> readAll(std::vector<uint8_t> bytes) {
    RecordingReader reader(std::move(bytes));
    std::vector<RecordedCall> calls;
    while (auto call = reader.next()) calls.push_back(*call);
    return calls;
}

// A folder of the test's own, removed at its end: tests of other builds on
// the same machine write beside it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "varna-recording-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::vector<uint8_t> fileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> inMemory(const std::vector<RecordedCall>& calls) {
    RecordingWriter writer;
    writer.openInMemory(header());
    for (const RecordedCall& call : calls) writer.add(call);
    writer.close();
    return writer.bytes();
}

// A game as the window plays it: passes of a key test and a clock reading
// 2 hundredths apart, now and then a key and a click.
std::vector<RecordedCall> playedGame(std::mt19937& random, int passes) {
    std::vector<RecordedCall> calls;
    int now = 12 * 360000;
    for (int i = 0; i < passes; ++i) {
        const unsigned roll = random() % 1000;
        if (roll < 3) {
            calls.push_back(keyTest({static_cast<uint8_t>(random() % 256)}));
            calls.push_back(delay(5));
        } else if (roll < 5) {
            calls.push_back(keyWait({0, 72}));
        } else if (roll < 12) {
            calls.push_back(pace(static_cast<int>(random() % 1500)));
        } else if (roll < 15) {
            calls.push_back(keyTest());
            calls.push_back(keyTest());
            calls.push_back(keyTest());  // the pause's quick loop: no clock
        } else {
            calls.push_back(keyTest());
        }
        now = (now + static_cast<int>(random() % 100 < 90 ? 2 : random() % 7)) % 8640000;
        calls.push_back(clock(now));
    }
    calls.push_back(end(0));
    return calls;
}

}  // namespace

TEST(Recording, ReadsBackWhatWasWrittenRunsIncluded) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<RecordedCall> calls = playedGame(random, 2000);
        EXPECT_EQ(readAll(inMemory(calls)), calls);
    }
    // The edge cases of the copies: one broken after part of a pair, a run
    // of one record, a pair at the very end, nothing but the end.
    const std::vector<std::vector<RecordedCall>> cases = {
        {keyTest(), clock(1), keyTest(), clock(1), keyTest(), clock(1), keyTest(), delay(5), end(0)},
        {keyTest(), keyTest(), keyTest(), keyTest({13}), keyTest(), keyTest(), end(3)},
        {clock(5), clock(5), clock(6), clock(6), clock(5), clock(6), clock(5), clock(6)},
        {delay(5, {1, 2}), delay(5, {1, 2}), delay(10), keyWait({}), keyWait({}), keyWait({'a'})},
        {end(0, true)},
        {pace(0), pace(0), pace(1000), keyTest(), pace(1000), keyTest(), pace(1000), keyTest()},
        {},
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(inMemory(c)), c);
}

TEST(Recording, AStretchOfPassesThatComesAgainIsOneCopy) {
    // The headless pace: the clock moves one hundredth every tenth pass, so
    // the stretch that repeats is 20 records long.
    std::vector<RecordedCall> calls;
    for (int i = 0; i < 400; ++i) {
        calls.push_back(keyTest());
        calls.push_back(clock(100 + i / 10));
    }
    const std::vector<uint8_t> bytes = inMemory(calls);
    EXPECT_EQ(readAll(bytes), calls);
    EXPECT_LT(bytes.size(), 150u);
}

TEST(Recording, AFileFlushedAsItGoesKeepsEverythingUpToTheLastFlush) {
    const TempFolder folder;
    const std::string name = folder / "game.rec";
    std::mt19937 random(11);
    const std::vector<RecordedCall> calls = playedGame(random, 3000);
    RecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(name, header(), error)) << error;
    // Flushed "every second" at many points, a run or a pair often half
    // counted: the reader carries on with the same run after each count.
    int64_t now_ms = 0;
    size_t flushed_up_to = 0;
    for (size_t i = 0; i < calls.size() - 1; ++i) {
        writer.add(calls[i]);
        now_ms += static_cast<int64_t>(random() % 40);
        writer.flushIfDue(now_ms);
        if (i == calls.size() / 2) {
            writer.flushIfDue(now_ms, true);
            flushed_up_to = i;
            // What a crash here would leave: everything but at most the
            // part of a pair being counted.
            std::ifstream in(name, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::vector<RecordedCall> kept = readAll(bytes);
            // calls[0..flushed_up_to] were added: all of them but at most one.
            ASSERT_GE(kept.size(), flushed_up_to);
            EXPECT_TRUE(std::equal(kept.begin(), kept.end(), calls.begin()));
        }
    }
    writer.add(calls.back());
    writer.close();
    std::ifstream in(name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(readAll(bytes), calls);
}

TEST(Recording, AnInMemoryRecordingStopsAtItsLimitOnARecordsEdge) {
    std::mt19937 random(5);
    const std::vector<RecordedCall> calls = playedGame(random, 3000);
    const size_t whole = inMemory(calls).size();
    for (const size_t limit : {size_t{200}, whole / 3, whole - 1, whole, whole + 100}) {
        SCOPED_TRACE("limit " + std::to_string(limit) + " of " + std::to_string(whole));
        RecordingWriter writer;
        writer.openInMemory(header(), limit);
        for (const RecordedCall& call : calls) writer.add(call);
        writer.close();
        const std::vector<uint8_t>& bytes = writer.bytes();
        EXPECT_LE(bytes.size(), limit);
        EXPECT_EQ(writer.full(), limit < whole);
        // What it holds reads back without a fault: the game up to a point,
        // without its end when it was cut.
        const std::vector<RecordedCall> kept = readAll(bytes);
        ASSERT_LE(kept.size(), calls.size());
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), calls.begin()));
        if (limit < whole) {
            EXPECT_GT(bytes.size() + 64, limit) << "it stops near its limit, not long before";
        } else {
            EXPECT_EQ(kept, calls);
        }
    }
}

TEST(Recording, TenMinutesOfQuietPlayTakeAFewBytes) {
    // 30,000 passes of 20 ms each: one key test and one clock reading.
    std::vector<RecordedCall> calls;
    for (int i = 0; i < 30000; ++i) {
        calls.push_back(keyTest());
        calls.push_back(clock(12 * 360000 + 2 * i));
    }
    calls.push_back(end(0));
    const std::vector<uint8_t> bytes = inMemory(calls);
    EXPECT_LT(bytes.size(), 200u);
    EXPECT_EQ(readAll(bytes), calls);
}

// Every kind of bad input, each with the part of its one-line message that
// says what is wrong: bytes read as a recording, files opened as one, and
// recordings played through RecordingPlayer to where they stop.
TEST(Recording, DamagedOrForeignFilesAreClearErrors) {
    const std::vector<uint8_t> good = inMemory({keyTest(), clock(100), keyWait({13}), delay(5), end(0)});
    const std::string text(good.begin(), good.end());
    const size_t body = text.find("\n\n") + 2;
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;  // read from these bytes,
        std::string file;            // or, when one is named, from this file
        bool play;                   // and played through RecordingPlayer
        std::string message;         // a part of it
    };
    auto bytes_case = [](std::string what, std::vector<uint8_t> bytes, std::string message) {
        return Case{std::move(what), std::move(bytes), {}, false, std::move(message)};
    };
    auto file_case = [](std::string what, std::string file, std::string message) {
        return Case{std::move(what), {}, std::move(file), false, std::move(message)};
    };
    auto with = [&](const std::string& head, std::vector<uint8_t> tail) {
        std::vector<uint8_t> bytes(head.begin(), head.end());
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    auto flipped = [&](size_t at, uint8_t bit) {
        std::vector<uint8_t> bytes = good;
        bytes.at(at) ^= bit;
        return bytes;
    };
    // The first format has no checks: its records are judged one by one.
    const std::string v1 = "VARNASTELLE RECORDING 1\nversion 1.4.0\ndata-path c:\\varna\\\ndata-checksum 1234abcd\n\n";

    // Files no recording is: endless, special, huge (sparse, so they take
    // no room on the disk).
    const TempFolder folder;
    const std::string fifo = folder / "fifo.rec";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto sparse = [&](const std::string& name, uintmax_t size) {
        std::ofstream(folder / name).put('V');
        std::filesystem::resize_file(folder / name, size);
        return folder / name;
    };
    // A delay that brings 4,096 keys, and a copy of it a thousand times: 4
    // million keys from 4 kilobytes, if playback took them.
    std::vector<uint8_t> many_keys = {0x06, 0x05, 0x80, 0x20};
    many_keys.insert(many_keys.end(), 4096, 'a');
    many_keys.insert(many_keys.end(), {0x10, 0x01, 0xe8, 0x07});

    const std::vector<Case> cases = {
        bytes_case("empty", {}, "not a Varnastelle recording"),
        bytes_case("a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, "not a Varnastelle recording"),
        bytes_case("another format", with("VARNASTELLE RECORDING 9\nversion 1.4.0\n\n", {}), "another format (9)"),
        bytes_case("header cut off", with(text.substr(0, 30), {}), "cut off in its header"),
        bytes_case("no checksum", with("VARNASTELLE RECORDING 1\nversion 1.4.0\n\n", {}), "lacks"),
        bytes_case("bad checksum", with("VARNASTELLE RECORDING 1\nversion 1\ndata-checksum xyz\n\n", {}),
                   "8 hex digits"),
        bytes_case("unknown record", with(v1, {0x02, 0x99}), "unknown record 0x99"),
        bytes_case("cut in a number", with(v1, {0x05, 0x80}), "cut off in the middle of a record"),
        bytes_case("cut in the keys", with(v1, {0x04, 0x05, 'a'}), "cut off in the middle of a record"),
        bytes_case("a copy from before the start", with(v1, {0x02, 0x10, 0x02, 0x05}), "a copy from before the start"),
        bytes_case("a copy from too far", with(v1, {0x02, 0x10, 0x41, 0x01}), "a copy from 65 records back"),
        bytes_case("a copy of nothing", with(v1, {0x02, 0x10, 0x01, 0x00}), "a copy of nothing"),
        bytes_case("a clock before midnight", with(v1, {0x01, 0x01}), "outside the day"),
        // A second on, then the largest step a number holds (2^63 - 1).
        bytes_case("a clock step beyond any day",
                   with(v1, {0x01, 0xc8, 0x01, 0x01, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}),
                   "outside the day"),
        bytes_case("after the end", with(v1, {0x07, 0x00, 0x00, 0x02}), "after the end"),
        bytes_case("a bad end", with(v1, {0x07, 0x00, 0x05}), "bad end record"),
        bytes_case("a number too long",
                   with(v1, {0x05, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}), "too long"),
        bytes_case("a check in the first format", with(v1, {0x02, 0x09, 0, 0, 0, 0}), "unknown record 0x09"),
        // Damage inside the records, which the first format could not see:
        // the key 13 made a 12, a bit of the data path, of a check.
        bytes_case("a key changed", flipped(text.find('\r', body), 0x01), "do not match their check"),
        bytes_case("the header changed", flipped(text.find("varna"), 0x20), "bytes 0 to 81 do not match their check"),
        bytes_case("a check changed", flipped(good.size() - 1, 0x80), "do not match their check (at byte"),
        bytes_case("records after the last check that no writer makes", with(text, {0x02, 0x99}),
                   "unknown record 0x99"),
        bytes_case("a record of more keys than may wait", with(v1, {0x04, 0x81, 0x80, 0x04}),
                   "too many keys in one record"),
        // Files that would fill the memory or never end.
        file_case("/dev/zero", "/dev/zero", "cannot read it: not a regular file"),
        file_case("a FIFO", fifo, "cannot read it: not a regular file"),
        file_case("a folder", folder / "", "cannot read it: not a regular file"),
        file_case("64 MiB and a byte", sparse("over.rec", 64 * 1024 * 1024 + 1), "cannot read it: larger than 64 MiB"),
        file_case("a gigabyte of zeros", sparse("zeros.rec", uintmax_t{1} << 30), "larger than 64 MiB"),
        file_case("8 GiB", sparse("huge.rec", uintmax_t{8} << 30), "larger than 64 MiB"),
        file_case("no such file", folder / "none.rec", "cannot read it: No such file or directory"),
        // Keys that multiply as it plays: each delay's answer adds more than
        // a game that reads none of them takes.
        Case{"a playback that multiplies keys", with(v1, many_keys), {}, true, "more keys than any player types"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            RecordingReader reader = c.file.empty() ? RecordingReader(c.bytes) : RecordingReader::fromFile(c.file);
            if (c.play) {
                resetKeyboard();
                RecordingPlayer player(reader);
                for (;;) player.answerDelay(5);
            }
            while (reader.next()) {}
            ADD_FAILURE() << "no error";
        } catch (const RecordingError& error) {
            EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
            EXPECT_EQ(error.message.find('\n'), std::string::npos) << "more than one line: " << error.message;
        }
    }
    resetKeyboard();
    // A file cut at a record's edge reads up to there, without its end; one
    // of the second format cut inside a flush reads up to its last check.
    const std::vector<RecordedCall> kept = readAll(with(v1, {0x02, 0x04, 0x01, 13}));
    EXPECT_EQ(kept, (std::vector<RecordedCall>{keyTest(), keyWait({13})}));
    EXPECT_EQ(readAll(std::vector<uint8_t>(good.begin(), good.end() - 3)), (std::vector<RecordedCall>{}))
        << "the header's check only: the records' check is cut off";
}

TEST(Recording, ARunLongerThanAnyGameStops) {
    const std::string head = "VARNASTELLE RECORDING 1\nversion 1.4.0\ndata-checksum 00000000\n\n";
    std::vector<uint8_t> bytes(head.begin(), head.end());
    for (uint8_t b : {0x02, 0x02, 0x10, 0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}) bytes.push_back(b);
    RecordingReader reader(bytes, 1000);
    EXPECT_THROW(while (reader.next()){}, RecordingError);
    EXPECT_LE(reader.callsRead(), 1001);
}

TEST(Recording, EverythingTheWriterWritesTheReaderReads) {
    // As many keys at once as may wait, in each kind of record that has
    // keys (a script's "type" of thousands of characters is one such).
    const std::vector<RecordedCall> calls = {keyTest(std::vector<uint8_t>(5000, 'x')),
                                             keyWait(std::vector<uint8_t>(maxKeysPerRecord, 'y')),
                                             delay(5, std::vector<uint8_t>(maxKeysPerRecord, 'z')), end(0)};
    EXPECT_EQ(readAll(inMemory(calls)), calls);
    // Nothing after the end, which the reader would refuse.
    std::vector<RecordedCall> beyond = calls;
    beyond.push_back(keyTest());
    EXPECT_EQ(readAll(inMemory(beyond)), calls);

    // More than that at once: the recording stops before them, and what it
    // holds plays up to there.
    RecordingWriter writer;
    writer.openInMemory(header());
    writer.add(keyTest({'a'}));
    writer.add(keyTest(std::vector<uint8_t>(maxKeysPerRecord + 1, 'b')));
    writer.add(end(0));
    writer.close();
    EXPECT_TRUE(writer.failed());
    EXPECT_NE(writer.error().find("65537 keys came at once"), std::string::npos) << writer.error();
    EXPECT_EQ(readAll(writer.bytes()), (std::vector<RecordedCall>{keyTest({'a'})}));

    // The same where keys pile up in the buffer: the recording host stops
    // the recording once more wait than playback takes.
    RecordingWriter piled;
    piled.openInMemory(header());
    SilentHost silent{ProgramExit{0, {}}};
    RecordingHost recorder(
        silent, piled, [](void*) { return int64_t{0}; }, nullptr);
    resetKeyboard();
    for (size_t i = 0; i <= maxKeysWaiting; ++i) pushKey('k');
    recorder.keyTestFoundNothing();
    resetKeyboard();
    EXPECT_TRUE(piled.failed());
    EXPECT_NE(piled.error().find("65537 keys wait at once"), std::string::npos) << piled.error();
}

TEST(Recording, AFileThatCannotBeWrittenIsRefusedAtTheStart) {
    const TempFolder folder;
    struct Case {
        std::string file;
        std::string message;
    };
    for (const Case& c :
         std::vector<Case>{{"/dev/full", "cannot write the recording /dev/full: No space left on device"},
                           {folder / "none/game.rec", "No such file or directory"},
                           {folder / "", "it is a folder"}}) {
        SCOPED_TRACE(c.file);
        RecordingWriter writer;
        std::string error;
        EXPECT_FALSE(writer.open(c.file, header(), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder / "")) << "nothing is left behind";
}

// A disk that fills up in the middle of a game and has room again later
// (a file size limit, whose writes past it fail as a full disk's do): the
// recording stops at the first write that fails, says so once, and what is
// on disk is whole: it reads back as the game up to a flush, without a
// hole or a fault, and nothing is written after.
TEST(Recording, AWriteThatFailsStopsTheRecordingAndKeepsWhatWasWritten) {
    const TempFolder folder;
    const std::string name = folder / "game.rec";
    std::mt19937 random(3);
    const std::vector<RecordedCall> calls = playedGame(random, 4000);
    struct Heard {
        int times = 0;
        std::string error;
    } heard;
    RecordingWriter writer;
    writer.onFailure(
        [](void* context, const std::string& error) {
            auto& h = *static_cast<Heard*>(context);
            ++h.times;
            h.error = error;
        },
        &heard);
    std::string error;
    ASSERT_TRUE(writer.open(name, header(), error)) << error;

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    constexpr rlim_t room = 700;
    rlimit full = before;
    full.rlim_cur = room;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    int64_t now_ms = 0;
    size_t failed_at = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (i == calls.size() / 2) ::setrlimit(RLIMIT_FSIZE, &before);  // room again
        writer.add(calls[i]);
        now_ms += 20;
        writer.flushIfDue(now_ms);
        if (writer.failed() && failed_at == 0) failed_at = i;
    }
    writer.close();
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, old_handler);

    EXPECT_TRUE(writer.failed());
    EXPECT_GT(failed_at, 0u);
    EXPECT_LT(failed_at, calls.size() / 2);
    EXPECT_EQ(heard.times, 1);
    EXPECT_EQ(heard.error, writer.error());
    EXPECT_NE(writer.error().find("cannot write the recording " + name + ": File too large"), std::string::npos)
        << writer.error();
    const std::vector<uint8_t> bytes = fileBytes(name);
    EXPECT_LE(bytes.size(), room);
    std::vector<RecordedCall> kept;
    ASSERT_NO_THROW(kept = readAll(bytes));
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LE(kept.size(), failed_at);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), calls.begin()));
}

// An old recording stays whole until the new one holds records: a game
// that never got so far (no window could open) leaves it as it was. Its
// place, its permissions and a link to it are kept.
TEST(Recording, AnOldRecordingIsReplacedOnlyOnceTheNewOneHoldsItsFirstFlush) {
    const TempFolder folder;
    const std::string name = folder / "old.rec";
    const std::string link = folder / "link.rec";
    const std::vector<uint8_t> old = inMemory({keyWait({'q'}), end(0)});
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
    ::chmod(name.c_str(), 0640);
    std::filesystem::create_symlink("old.rec", link);
    auto files_in_folder = [&] {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder / "")) ++n;
        return n;
    };
    for (const std::string& target : {name, link}) {
        SCOPED_TRACE(target);
        {
            RecordingWriter writer;
            std::string error;
            ASSERT_TRUE(writer.open(target, header(), error)) << error;
            EXPECT_EQ(fileBytes(name), old);
            writer.close();  // no game at all
        }
        EXPECT_EQ(fileBytes(name), old);
        EXPECT_EQ(files_in_folder(), 2u) << "the new file is gone";

        RecordingWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(target, header(), error)) << error;
        writer.add(keyTest({'a'}));
        EXPECT_EQ(fileBytes(name), old) << "no flush yet";
        writer.flushIfDue(0, true);
        EXPECT_EQ(readAll(fileBytes(name)), (std::vector<RecordedCall>{keyTest({'a'})}));
        writer.add(end(0));
        writer.close();
        EXPECT_EQ(readAll(fileBytes(name)), (std::vector<RecordedCall>{keyTest({'a'}), end(0)}));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::status(name).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read);
        EXPECT_EQ(files_in_folder(), 2u);
        // The next round starts from the old recording again.
        std::ofstream(name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
    }
}

// The game about to wait for a key, however soon after the last flush:
// what it has played is on disk before the wait, so that a crash or a
// killed window while it waits (at the menu, in the pause) loses nothing.
TEST(Recording, WhatWasPlayedIsOnDiskBeforeTheGameWaitsForAKey) {
    const TempFolder folder;
    const std::string file = folder / "kept.rec";
    RecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(file, header(), error)) << error;
    // The player's keys, one a wait; at the third wait the host looks at
    // the file, as a crash would leave it.
    class Player : public Host {
    public:
        explicit Player(std::string file) : file_(std::move(file)) {}
        void keyTestFoundNothing() override {}
        void waitForKey() override {
            if (++waits_ == 3) {
                std::ifstream in(file_, std::ios::binary);
                onDisk = readAll({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
                return;
            }
            pushKey(waits_ == 1 ? 'a' : 'b');
        }
        TimeOfDay timeOfDay() override { return {}; }
        void delay(int) override {}
        void speaker(int) override {}
        std::vector<RecordedCall> onDisk;

    private:
        std::string file_;
        int waits_ = 0;
    } player(file);
    resetKeyboard();
    RecordingHost recorder(
        player, writer, [](void*) { return int64_t{0}; }, nullptr);
    for (int i = 0; i < 3; ++i) recorder.waitForKey();
    resetKeyboard();
    std::vector<std::vector<uint8_t>> waited;
    for (const RecordedCall& call : player.onDisk) {
        if (call.kind == RecordedCall::keyWait) waited.push_back(call.keys);
    }
    EXPECT_EQ(waited, (std::vector<std::vector<uint8_t>>{{'a'}, {'b'}}));
    writer.close();
}

// A save state of the libretro core holds the recording so far, closed by
// the player's stop: at any point of a game, and in the middle of a copy,
// the copy reads back as every call up to there and that stop, and the
// writer goes on as if no copy had been made.
TEST(Recording, ACopyEndedHereReadsBackAsTheGameSoFar) {
    std::mt19937 random(11);
    std::vector<RecordedCall> calls = playedGame(random, 3000);
    calls.pop_back();  // the game's end comes later
    for (const size_t cut : {size_t{0}, size_t{1}, size_t{7}, calls.size() / 3, calls.size() - 1, calls.size()}) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " calls");
        RecordingWriter writer;
        writer.openInMemory(header());
        for (size_t i = 0; i < cut; ++i) writer.add(calls[i]);
        std::vector<RecordedCall> so_far(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(cut));
        so_far.push_back(end(0, true));
        EXPECT_EQ(readAll(writer.copyEndedHere()), so_far);
        for (size_t i = cut; i < calls.size(); ++i) writer.add(calls[i]);
        writer.add(end(0));
        writer.close();
        std::vector<RecordedCall> whole = calls;
        whole.push_back(end(0));
        EXPECT_EQ(writer.bytes(), inMemory(whole));
        EXPECT_TRUE(writer.copyEndedHere().empty()) << "a closed recording has no moment to go on from";
    }
    // A recording come to its largest size no longer holds the game up to
    // now: no copy.
    RecordingWriter full;
    full.openInMemory(header(), 200);
    for (const RecordedCall& call : calls) full.add(call);
    ASSERT_TRUE(full.full());
    EXPECT_TRUE(full.copyEndedHere().empty());
}
