/*
 * Checks the text requests, which name an operation and its arguments, and the replies, OK with a
 * value or ERR_ with a code. Answer parses a request and calls the same operations that the other
 * tests call directly, so both share one engine and one reader. The exchanges of a list run in
 * order and build on each other. The last test sends randomly damaged requests and expects a
 * proper reply to each.
 */
#include "library/Requests.h"

#include <random>

#include "tests/native/SimulatedMachine.h"
#include "tests/support/SampleCard.h"

namespace {

using testing::IsEmpty;
using Requests = TLibraryTest;

void ExpectAnswers(const std::vector<std::pair<std::string, std::string>>& Exchanges) {
    // The order counts, since a request may change the card, the key or the open port for those
    // after it.
    for (const auto& [request, reply] : Exchanges) EXPECT_EQ(Answer(request), reply) << request;
}

TEST_F(Requests, ArgumentsReachTheOperationsAndValuesComeBack) {
    Card = SampleCard();
    Card.Poke(0, 0, "FF FF FF FF");
    // This is the third byte of variable 12, whose text therefore ends after Ab.
    Card.Poke(1, 11, "00");
    Reader.NumbersWithinSector = true;
    // The first INITIALIZE fails over its speed but still needs the FINALIZE. In the next, 65539
    // is 0x10003 and its low 16 bits name port 3. For SETVARIABLE only the first comma separates,
    // so the value may contain commas and colons.
    ExpectAnswers({
        {"SERIALNUMBER:", "ERR_-5"},
        {"INITIALIZE:c0ffee123456,3,12345,0", "ERR_100"},
        {"FINALIZE:any:thing", "OK"},
        {"INITIALIZE:c0ffee123456,65539, 57600,$1", "OK"},
        {"SERIALNUMBER:ignored", "OK4294967295"},
        {"MATRICULA:780000000001", "OK"},
        {"GETVARIABLE:24", "OK987 "},
        {"GETVARIABLE:12", "OKAb"},
        {"SETVARIABLE:12,a,b:c", "OKa,b:c"},
        {"GETVARIABLE:12", "OKa,b:c"},
        {"SETVARIABLE:12,", "OK"},
        {"SETVARIABLE:38,1", "ERR_-8"},
        {"SETVARIABLE:54,08:01200", "ERR_-2"},
    });
    Reader.CardPresent = false;
    ExpectAnswers({{"FORMAT:1", "ERR_20021"}, {"UNFORMAT:", "ERR_20021"}, {"MATRICULA:1", "ERR_20021"}});
}

TEST_F(Requests, AMalformedRequestChangesNothing) {
    OpenReader();
    // A key part that is not twelve characters long or has no comma after it gives ERR_01, before
    // anything else is looked at: 1111111111G is too short, so neither the G nor the x counts.
    // With the length right, a bad digit gives ERR_-2.
    ExpectAnswers({
        {"", "ERR_-2"},
        {"FINALIZE", "ERR_-2"},
        {"format:1", "ERR_-2"},
        {" FORMAT:1", "ERR_-2"},
        {"INITIALIZE:111111111111", "ERR_01"},
        {"INITIALIZE:1111111111G,x", "ERR_01"},
        {"INITIALIZE:1111111111111,3,57600,0", "ERR_01"},
        {"INITIALIZE:1111G1111111,3,57600,0", "ERR_-2"},
        {"INITIALIZE:111111111111,x,57600,0", "ERR_-2"},
        {"INITIALIZE:111111111111,3,57600", "ERR_-2"},
        {"INITIALIZE:111111111111,3,57600,0,", "ERR_-2"},
    });
    EXPECT_THAT(Trace, IsEmpty());
    EXPECT_EQ(Answer("SETVARIABLE:83,1"), "OK1");
    // Writing variable 83 also renews the trailer of its sector, which shows that the library
    // still holds the old key.
    EXPECT_EQ(Card.Peek(63, 0, 6), CardKey);
}

TEST_F(Requests, InitializeOnAnOpenReaderReplacesTheKey) {
    OpenReader();
    Card.SetKeys(FactoryKey);
    // The first reply is an error because the port is already open, yet the key has been taken
    // over. The write finds the factory key by searching and leaves the new one in the trailer.
    ExpectAnswers({{"INITIALIZE:0123456789AB,3,57600,0", "ERR_-5"}, {"SETVARIABLE:83,1", "OK1"}});
    EXPECT_EQ(Card.Peek(63, 0, 6), "01 23 45 67 89 AB");
    // SETVARIABLE answers with the text it was given, GETVARIABLE with what the card's bytes read
    // as, so the two differ.
    EXPECT_EQ(Answer("GETVARIABLE:83"), "OK1000000");
}

TEST_F(Requests, AnIndexDoesNotWrap) {
    // Cut to a byte, 300 would become 44, and 256 and -256 would become 0, all of them valid
    // indexes.
    for (const auto* request : {"GETVARIABLE:", "GETVARIABLE:x", "GETVARIABLE:300", "GETVARIABLE:-256", "SETVARIABLE:3",
                                "SETVARIABLE:256,1", "SETVARIABLE:-256,1"}) {
        Reload();
        EXPECT_EQ(Answer(request), "ERR_-5") << request;
        OpenReader();
        EXPECT_EQ(Answer(request), "ERR_-8") << request;
        EXPECT_THAT(Trace, IsEmpty());
    }
}

TEST_F(Requests, WhatIsRaisedIsAnswered) {
    // Port 4 cannot be opened, but the library stays initialized, so the second request meets the
    // same failure instead of ERR_-5.
    ExpectAnswers({{"INITIALIZE:C0FFEE123456,4,57600,0", "ERR_-3"}, {"GETVARIABLE:0", "ERR_-3"}});
    Machine.PortTrouble = [] { throw std::bad_alloc(); };
    EXPECT_EQ(Answer("SERIALNUMBER:"), "ERR_-4");
}

TEST_F(Requests, MangledRequestsGetAReplyAndUpsetNoSanitizer) {
    const TLines seeds{"INITIALIZE:C0FFEE123456,3,57600,0", "GETVARIABLE:21",
                       "SETVARIABLE:54,08301745",           "SETVARIABLE:3,-1.5e3",
                       "SETVARIABLE:24,-$7FFFFFFF",         "MATRICULA:123456789012"};
    const std::string_view alphabet = "0123456789,,:- $xe.\xFF";
    // The fixed seed makes a failing round come back on the next run of the same build.
    std::mt19937 random(1);
    for (int round = 0; round < 3000; ++round) {
        // A damaged INITIALIZE may still succeed in changing the key or the mode, so the state is
        // renewed every 20 rounds.
        if (round % 20 == 0) OpenReader();
        auto request = seeds[random() % seeds.size()];
        for (auto edits = random() % 4; edits > 0; --edits) {
            // Replaces up to two characters by up to two copies of another one. The position may
            // equal the size, which appends; this also keeps the divisor above zero for an empty
            // request.
            request.replace(random() % (request.size() + 1), random() % 3, random() % 3,
                            alphabet[random() % alphabet.size()]);
        }
        const auto reply = Answer(request);
        // ERR_-4 is the reply to an unexpected exception such as std::bad_alloc, so damaged text
        // must not cause it.
        ASSERT_TRUE(reply.starts_with("OK") || (reply.starts_with("ERR_") && reply != "ERR_-4")) << request;
    }
}

}  // namespace
