// The score server's pure parts: the names it takes, the client address
// behind a proxy, the form reader, the rate limit and the played time.
#include <gtest/gtest.h>

#include <chrono>

#include "hosts/middle/recording.h"
#include "server/client_address.h"
#include "server/multipart_form.h"
#include "server/played_time.h"
#include "server/player_name.h"
#include "server/rate_limiter.h"
#include "server/sha256.h"

// Checks the score server's helpers by calling them directly with literal inputs and comparing the
// results. The tests share no state and can run in any order. Times are handed to the rate limiter
// as arguments and recordings are built in memory, so nothing here waits for a real minute or day
// to pass.
TEST(ServerNames, TakesAndRefusesByTheRules) {
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {"a", true},
        {std::string(24, 'x'), true},
        {std::string(25, 'x'), false},
        {"", false},
        {"\xc3\xa9\xc3\xa9", true},  // two characters in four bytes
        {[] {
             // 24 characters in 48 bytes are taken and 25 are refused, so the limit counts
             // characters, not bytes.
             std::string s;
             for (int i = 0; i < 24; ++i) s += "\xc3\xa9";
             return s;
         }(),
         true},
        {[] {
             std::string s;
             for (int i = 0; i < 25; ++i) s += "\xc3\xa9";
             return s;
         }(),
         false},
        {"tab\there", false},
        {"line\nend", false},
        {"del\x7f", false},
        {"c1\xc2\x85", false},    // U+0085
        {"\xc0\xaf", false},      // an overlong '/'
        {"\xed\xa0\x80", false},  // a surrogate
        {"cut\xc3", false},       // a sequence cut short
        {"'); DROP TABLE scores;--", true},
        {"<b>x</b>", true},
    };
    // An empty fault text means the name is taken.
    for (const auto& c : cases) EXPECT_EQ(nameFault(c.name).empty(), c.taken) << c.name;
}

TEST(ServerClientAddress, TrustsForwardingOnlyFromListedProxies) {
    // The cases below hold references to these two lists, so both must outlive the table.
    const TrustedProxies none{}, proxy{{"10.0.0.1", "10.0.0.2"}};
    const struct {
        std::string peer, forwarded;
        const TrustedProxies& proxies;
        std::string client;
    } cases[] = {
        {"10.0.0.1", "203.0.113.9", none, "10.0.0.1"},
        {"198.51.100.7", "203.0.113.9", proxy, "198.51.100.7"},
        {"10.0.0.1", "203.0.113.9", proxy, "203.0.113.9"},
        {"10.0.0.1", "1.2.3.4, 203.0.113.9", proxy, "203.0.113.9"},  // the left one is the client's to write
        {"10.0.0.1", "203.0.113.9, 10.0.0.2", proxy, "203.0.113.9"},
        {"10.0.0.1", "", proxy, "10.0.0.1"},
        {"10.0.0.1", " , ", proxy, "10.0.0.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(clientAddress(c.peer, c.forwarded, c.proxies), c.client) << c.forwarded;
}

TEST(ServerForm, ReadsFieldsAndRefusesWhatIsNoForm) {
    EXPECT_EQ(formBoundary("multipart/form-data; boundary=abc"), "abc");
    // The media type matches in any letter case, and quotes around the boundary are not part of
    // it.
    EXPECT_EQ(formBoundary("Multipart/Form-Data; boundary=\"a b\""), "a b");
    EXPECT_EQ(formBoundary("application/json"), std::nullopt);
    EXPECT_EQ(formBoundary("multipart/form-data"), std::nullopt);
    const std::string body =
        "--B\r\nContent-Disposition: form-data; name=\"recording\"; filename=\"g.rec\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\nVAR\r\n--B-not\r\nX\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nalice\r\n--B--\r\n";
    const auto fields = formFields(body, "B");
    // Must be an ASSERT: the lines below dereference the optional.
    ASSERT_TRUE(fields);
    // The line break before a delimiter belongs to the delimiter, so the value ends at X.
    EXPECT_EQ(fields->at("recording"), "VAR\r\n--B-not\r\nX");  // a line that only starts like the boundary
    EXPECT_EQ(fields->at("name"), "alice");
    EXPECT_EQ(fields->count("key"), 0u);
    // In turn: an empty body, headers with no blank line after them, another boundary, and a part
    // with no closing delimiter.
    for (const std::string bad : {"", "--B\r\nno end", "--C\r\n\r\n\r\n--C--", "--B\r\nX: y\r\n\r\ncut"}) {
        EXPECT_FALSE(formFields(bad, "B")) << bad;
    }
}

TEST(ServerRateLimit, CountsEachAddressForAMinute) {
    RateLimiter limiter(2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(limiter.allow("a", start));
    EXPECT_TRUE(limiter.allow("a", start + std::chrono::seconds(1)));
    // Two calls within the last minute already fill the limit of 2; by second 61 the first is too
    // old to count.
    EXPECT_FALSE(limiter.allow("a", start + std::chrono::seconds(59)));
    EXPECT_TRUE(limiter.allow("b", start + std::chrono::seconds(59)));
    EXPECT_TRUE(limiter.allow("a", start + std::chrono::seconds(61)));
    // A limit of 0 turns limiting off, even for 100 calls at the same instant.
    RateLimiter none(0);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(none.allow("a", start));
}

TEST(ServerHash, IsSha256) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

namespace {

// A recording of clock readings only, as the writer makes it.
std::vector<uint8_t> clockRecording(const std::vector<TimeOfDay>& times) {
    RecordingWriter writer;
    writer.openInMemory({"1.4.0", "c:\\varna\\", 0});
    for (const TimeOfDay& time : times) {
        RecordedCall call;
        call.kind = RecordedCall::clockRead;
        call.time = time;
        writer.add(call);
    }
    // The recording is closed before its bytes are taken.
    writer.close();
    return writer.bytes();
}

}  // namespace

TEST(ServerPlayedTime, SumsTheClocksStepsAcrossMidnight) {
    // 1.50 s gives 150 and the following minute 6000, together 6150.
    EXPECT_EQ(playedHundredths(clockRecording({{12, 0, 0, 0}, {12, 0, 1, 50}, {12, 1, 1, 50}})), 6150);
    // The later reading is the smaller one, so the step wraps over midnight: two seconds, not a
    // negative time.
    EXPECT_EQ(playedHundredths(clockRecording({{23, 59, 59, 0}, {0, 0, 1, 0}})), 200);
    // Three steps of twenty hours each show as four hours back: sixty hours in all.
    EXPECT_GT(playedHundredths(clockRecording({{10, 0, 0, 0}, {6, 0, 0, 0}, {2, 0, 0, 0}, {22, 0, 0, 0}})),
              hundredthsPerDay);
    // With no readings there is no step to add.
    EXPECT_EQ(playedHundredths(clockRecording({})), 0);
}
