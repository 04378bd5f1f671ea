// The recording format: what is written reads back exactly, runs included;
// long quiet stretches take a few bytes; a damaged file is a clear error.
#include "hosts/common/recording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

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
    const auto name = std::filesystem::temp_directory_path() / "varna-recording-test.rec";
    std::mt19937 random(11);
    const std::vector<RecordedCall> calls = playedGame(random, 3000);
    RecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(name.string(), header(), error)) << error;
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
    std::filesystem::remove(name);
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

TEST(Recording, DamagedOrForeignFilesAreClearErrors) {
    const std::vector<uint8_t> good = inMemory({keyTest(), clock(100), keyWait({13}), delay(5), end(0)});
    const std::string text(good.begin(), good.end());
    const size_t body = text.find("\n\n") + 2;
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        std::string message;  // a part of it
    };
    auto with = [&](const std::string& head, std::vector<uint8_t> tail) {
        std::vector<uint8_t> bytes(head.begin(), head.end());
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    const std::string head = text.substr(0, body);
    const std::vector<Case> cases = {
        {"empty", {}, "not a Varnastelle recording"},
        {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, "not a Varnastelle recording"},
        {"another format", with("VARNASTELLE RECORDING 9\nversion 1.4.0\n\n", {}), "another format (9)"},
        {"header cut off", with(text.substr(0, 30), {}), "cut off in its header"},
        {"no checksum", with("VARNASTELLE RECORDING 1\nversion 1.4.0\n\n", {}), "lacks"},
        {"bad checksum", with("VARNASTELLE RECORDING 1\nversion 1\ndata-checksum xyz\n\n", {}), "8 hex digits"},
        {"unknown record", with(head, {0x02, 0x99}), "unknown record 0x99"},
        {"cut in a number", with(head, {0x05, 0x80}), "cut off in the middle of a record"},
        {"cut in the keys", with(head, {0x04, 0x05, 'a'}), "cut off in the middle of a record"},
        {"a copy from before the start", with(head, {0x02, 0x10, 0x02, 0x05}), "a copy from before the start"},
        {"a copy from too far", with(head, {0x02, 0x10, 0x41, 0x01}), "a copy from 65 records back"},
        {"a copy of nothing", with(head, {0x02, 0x10, 0x01, 0x00}), "a copy of nothing"},
        {"a clock before midnight", with(head, {0x01, 0x01}), "outside the day"},
        // A second on, then the largest step a number holds (2^63 - 1).
        {"a clock step beyond any day", with(head, {0x01, 0xc8, 0x01, 0x01, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}),
         "outside the day"},
        {"after the end", with(head, {0x07, 0x00, 0x00, 0x02}), "after the end"},
        {"a bad end", with(head, {0x07, 0x00, 0x05}), "bad end record"},
        {"a number too long", with(head, {0x05, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}),
         "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            readAll(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const RecordingError& error) {
            EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
            EXPECT_EQ(error.message.find('\n'), std::string::npos) << "more than one line: " << error.message;
        }
    }
    // A file cut at a record's edge reads up to there, without its end.
    const std::vector<RecordedCall> kept = readAll(with(head, {0x02, 0x04, 0x01, 13}));
    EXPECT_EQ(kept, (std::vector<RecordedCall>{keyTest(), keyWait({13})}));
}

TEST(Recording, ARunLongerThanAnyGameStops) {
    const std::string head = "VARNASTELLE RECORDING 1\nversion 1.4.0\ndata-checksum 00000000\n\n";
    std::vector<uint8_t> bytes(head.begin(), head.end());
    for (uint8_t b : {0x02, 0x02, 0x10, 0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}) bytes.push_back(b);
    RecordingReader reader(bytes, 1000);
    EXPECT_THROW(while (reader.next()){}, RecordingError);
    EXPECT_LE(reader.callsRead(), 1001);
}
