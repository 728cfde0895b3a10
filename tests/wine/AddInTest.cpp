/*
 * Drives the DLL as a virtual channel add-in and checks the calls that it makes back to the
 * client. A test first lets the entry register and a Connected event open the channel, then sends
 * requests as chunks and reads each reply from the write that it causes. The host decides when a
 * write completes, fails or is cancelled, which shows how long the add-in keeps its buffers.
 */
#include "tests/wine/WineTest.h"

namespace {

// The numbers of cchannel.h and pchannel.h.
const std::string Connected = "1", Disconnected = "3", Terminated = "4", WriteComplete = "11", WriteCancelled = "12";
// Bit 1 marks the first chunk and bit 2 the last, so a request in a single chunk has both: 3.
const std::string Middle = "0", First = "1", Last = "2", Only = "3";

class AddIn : public TWineTest {
protected:
    void Connect() {
        // The numbers are the options, one channel, version 1, and 0 for an init handle that is
        // still null.
        ASSERT_EQ(Host({"VirtualChannelEntry", "accept"}), "init CH_KRV 2097152 1 1 0; result 1");
        ASSERT_EQ(Host({"InitEvent", Connected}), "open CH_KRV 0");
    }

    std::string Request(const std::string& Text) { return Host({"Chunk", Only, Text}); }
};

TEST_F(AddIn, EntryFailsWithoutAnInitHandle) {
    EXPECT_EQ(Host({"VirtualChannelEntry", "refuse"}), "init CH_KRV 2097152 1 1 0; result 0");
}

TEST_F(AddIn, ServesAWholeConnection) {
    Connect();
    // From here on the completion event arrives inside the write call, before that returns.
    Host({"CompleteAtOnce"});
    EXPECT_EQ(Request("INITIALIZE:C0FFEE123456,x,57600,0"), "write ERR_-2");
    EXPECT_EQ(Request("INITIALIZE:C0FFEE123456,40,57600,0"), "write OK");
    EXPECT_EQ(Request("FORMAT:123456789012"), "write OK");
    // Each pair of digits becomes one byte: 12 is 0C, 34 is 22, 56 is 38.
    EXPECT_EQ(Card.Peek(1, 0, 6) + ", " + Card.Peek(63, 0, 6), "0C 22 38 4E 5A 0C, C0 FF EE 12 34 56");
    EXPECT_EQ(Request("MATRICULA:780000000001"), "write OK");
    EXPECT_EQ(Request("GETVARIABLE:0"), "write OK780000000001");

    EXPECT_EQ(Host({"Chunk", First, "SETVARI"}), "");
    EXPECT_EQ(Host({"Chunk", Middle, "ABLE:24,3"}), "");
    EXPECT_EQ(Host({"Chunk", Last, "00"}), "write OK300");
    // 300 is 0x012C, stored high byte first.
    EXPECT_EQ(Card.Peek(7, 14, 2), "01 2C");

    EXPECT_EQ(Host({"InitEvent", Disconnected}), "close 71");
    // The host numbers its opens from 71, hence 72 at the second close. The serial number is then
    // read without a new INITIALIZE, so the engine outlives the connection.
    EXPECT_EQ(Host({"InitEvent", Connected}), "open CH_KRV 0");
    EXPECT_EQ(Request("SERIALNUMBER:"), "write OK1144201745");
    EXPECT_EQ(Request("UNFORMAT:"), "write OK");
    EXPECT_EQ(Card.Peek(7), "A0 A1 A2 A3 A4 A5 FF 07 80 00 00 00 00 00 00 00");
    EXPECT_EQ(Request("FINALIZE:"), "write OK");
    EXPECT_EQ(Host({"InitEvent", Disconnected}), "close 72");
    EXPECT_EQ(Host({"InitEvent", Terminated}), "");
}

TEST_F(AddIn, RepliesSurviveLateCompletionAndFailingWrites) {
    Connect();
    TLines heapBlocks;
    for (const auto& ending : {WriteComplete, WriteCancelled, WriteComplete}) {
        EXPECT_EQ(Request("FINALIZE:"), "write ERR_-5");
        // A write is tried 20 times. After 19 failures the last try still delivers the reply; of
        // 21 failures one is left over, as the 1 below shows, and the reply is dropped.
        Host({"FailWrites", "19"});
        EXPECT_EQ(Request("INITIALIZE:"), "write ERR_01");
        Host({"FailWrites", "21"});
        EXPECT_EQ(Request("FINALIZE:"), "");
        EXPECT_EQ(Host({"FailWrites", "0"}), "1");
        EXPECT_EQ(Request("finalize:"), "write ERR_-2");
        Host({"Chunk", First, "FINAL"});  // the endings fall in the middle of a request, and must add nothing to it
        // The host reads the texts only now, so each buffer must have stayed intact until its own
        // write ended.
        EXPECT_EQ(Host({"EndWrites", ending}), "sent ERR_-2; sent ERR_01; sent ERR_-5");
        EXPECT_EQ(Host({"Chunk", Last, "IZE:"}), "write ERR_-5");
        Host({"EndWrites", ending});
        heapBlocks.push_back(Host({"HeapBlocks"}));
    }
    EXPECT_NE(heapBlocks[0], "0");
    // A reply that was not freed, the dropped one included, would raise the count from round to
    // round.
    EXPECT_THAT(heapBlocks, testing::Each(heapBlocks[0]));
}

TEST_F(AddIn, WritesMayEndOnAnotherThread) {
    Connect();
    const auto flood = [&](const std::string& Count) {
        return Host({"Flood", Count, "SERIALNUMBER:", "ERR_-5", "INITIALIZE:", "ERR_01", "nonsense", "ERR_-2"});
    };
    // Uses each of the three pairs once, so that what is allocated only once is there before the
    // blocks are counted.
    ASSERT_EQ(flood("3"), "3");
    const auto heapBlocks = Host({"HeapBlocks"});
    ASSERT_EQ(flood("200000"), "200000");
    EXPECT_EQ(Host({"HeapBlocks"}), heapBlocks);
}

}  // namespace
