/*
 * Checks the frames exchanged with the reader and how long a reply is awaited. A frame is 02, an
 * address, the data length, the data, a check byte and 03; the check is the exclusive or of
 * address, length and data. The simulated clock moves only by pauses, so the trace shows exactly
 * when the library looked for bytes and when it gave up.
 */
#include "tests/native/SimulatedMachine.h"

namespace {

using Frames = TLibraryTest;

TEST_F(Frames, EachCommandIsOneWrite) {
    OpenReader();
    // The data holds 02 and 03 on purpose: they go out as they are, because the length and not the
    // end byte tells where the data stops.
    ASSERT_EQ(CardEngine->WriteBlock(5, {0x02, 0x03, 0x00, 0x11}), 0);
    EXPECT_EQ(Machine.Writes, (TLines{
                                  "02 01 01 73 73 03",
                                  "02 01 09 6C 01 AA C0 FF EE 12 34 56 6E 03",
                                  "02 01 12 77 05 02 03 00 11 00 00 00 00 00 00 00 00 00 00 00 00 71 03",
                              }));
}

TEST_F(Frames, AReplyIsAwaitedUntilItIsCompleteOrHopeless) {
    struct TCase {
        const char* What;
        TFault Fault;
        int32_t Result;
        int WaitedMs;
    };
    // Polls come at 0, 25 and so on up to 475 ms, and the wait ends at 500. A reply due at 475 is
    // therefore still read and one due at 476 is not. Bytes that can no longer become a valid
    // frame end the wait at once.
    for (const auto& [what, fault, result, waitedMs] : std::vector<TCase>{
             {"valid", Raw("02 01 04 11 22 33 44 41 03"), 0, 0},
             {"another address", Raw("02 07 04 11 22 33 44 47 03"), 0, 0},
             {"more bytes after it", Raw("02 01 04 11 22 33 44 41 03" + std::string(42, 'F')), 0, 0},
             {"wrong start", Raw("03 01 04 11 22 33 44 41 03"), -8, 0},
             {"wrong check", Raw("02 01 04 11 22 33 44 40 03"), -8, 0},
             {"wrong end", Raw("02 01 04 11 22 33 44 41 02"), -8, 0},
             {"17 data bytes", Answered("11 22 33 44 00 00 00 00 00 00 00 00 00 00 00 00 00"), -8, 0},
             {"short, with a wrong start", Raw("3F"), -8, 0},
             {"short, with too great a length", Raw("02 01 11"), -8, 0},
             {"short, with a wrong check", Raw("02 01 04 11 22 33 44 40"), -8, 0},
             {"never finished", Raw("02 01 04 11 22 33 44 41"), -8, 500},
             {"none", Dropped(), -8, 500},
             {"there at the last poll", Delayed(475), 0, 475},
             {"after the last poll", Delayed(476), -8, 500},
             {"split after the start", Split(1, 22), 0, 25},
             {"split before the length", Split(2, 22), 0, 25},
             {"split before the check", Split(7, 22), 0, 25},
             {"split in the data", Split(5, 60), 0, 75},
             {"split before the end, which makes the last poll", Split(8, 475), 0, 475},
             {"split beyond the last poll", Split(5, 476), -8, 500},
         }) {
        SCOPED_TRACE(what);
        OpenReader();
        Reader.Faults[0] = fault;
        uint32_t serial = 1;
        EXPECT_EQ(SerialNumber(0, &serial), result);
        EXPECT_EQ(serial, result == 0 ? 0x44332211U : 0U);
        // One entry for the command and one for each pause: 475 ms gives 19 pauses.
        TLines expected(static_cast<size_t>(1 + waitedMs / 25), "pause 25");
        expected[0] = "s";
        EXPECT_EQ(Trace, expected);
    }
}

TEST_F(Frames, ALateReplyIsNotTakenForTheNextOne) {
    OpenReader();
    // The reply comes after the last poll at 475 ms but before the wait ends at 500, so it lies in
    // the input when the next command is sent.
    Reader.Faults[0] = Delayed(490);
    uint32_t serial = 0;
    ASSERT_EQ(SerialNumber(0, &serial), -8);

    // With a new serial number on the card, the stale reply would show as 0x44332211.
    Card.Poke(0, 0, "01 02 03 04");
    EXPECT_EQ(SerialNumber(0, &serial), 0);
    EXPECT_EQ(serial, 0x04030201U);
}

}  // namespace
