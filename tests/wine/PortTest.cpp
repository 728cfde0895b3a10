/*
 * Runs the DLL against a simulated reader on a terminal and checks how it finds, switches and
 * reopens the port. Reader holds the starting speed, protocol and faults, and records the commands
 * that arrive. Terminal stands for the line between them, which can jam, vanish or deliver bytes
 * late.
 */
#include "tests/wine/WineTest.h"

namespace {

using Port = TWineTest;

TEST_F(Port, AFramedReaderIsFoundAndMovedToTheRequestedSpeed) {
    Reader.Baud = 9600;
    EXPECT_EQ(Initialize("40", "38400"), "0");
    EXPECT_EQ(Terminal.LineSettings(), "38400 8N1");
    EXPECT_EQ(Host({"SerialNumber"}), "0 1144201745");
    EXPECT_EQ(Reader.Commands, (TLines{"w 65 06 02", "x", "s"}));
}

TEST_F(Port, ATextReaderIsTurnedToFramesAndThePortReopened) {
    Reader.Baud = 19200;
    Reader.SpeaksText = true;
    Reader.TextLineEnd = "\r\n";
    EXPECT_EQ(Initialize("40", "19200"), "0");
    EXPECT_EQ(Host({"SerialNumber"}), "0 1144201745");
    EXPECT_EQ(Reader.Commands, (TLines{"w 65 06 01", "text we0601", "text we0502", "text x", "s"}));
}

TEST_F(Port, ASplitReplyIsJoinedAndALateOneDiscarded) {
    ASSERT_EQ(Initialize("40", "57600", "1"), "0");
    // The first reply comes in two pieces and must be joined; the second comes too late and gives
    // -8.
    Reader.Faults = {{0, Split(4, 60)}, {1, Delayed(60'000)}};
    EXPECT_EQ(Host({"SerialNumber"}), "0 1144201745");
    EXPECT_EQ(Host({"SerialNumber"}), "-8 0");

    Terminal.DeliverLateBytes();
    // With a new serial number, a stale reply would show as 1144201745 instead of 7.
    Card.Poke(0, 0, "07 00 00 00");
    EXPECT_EQ(Host({"SerialNumber"}), "0 7");
}

TEST_F(Port, AMissingPortIsAPortFailure) {
    EXPECT_EQ(Initialize("41"), "-3");
    // The failed Initialize still has to be finalized, so even a valid port is refused with -5.
    EXPECT_EQ(Initialize(), "-5");
    EXPECT_EQ(Host({"Finalize"}), "0");
}

TEST_F(Port, AJammedOrUnpluggedDeviceFailsInsteadOfHanging) {
    ASSERT_EQ(Initialize(), "0");
    Terminal.Jam();
    EXPECT_EQ(Host({"SerialNumber"}), "-3 0");
    Terminal.Unplug();
    EXPECT_EQ(Host({"SerialNumber"}), "-3 0");
    EXPECT_EQ(Host({"Finalize"}), "0");
}

TEST_F(Port, PortZeroIsChosenFromTheKeyboardOnce) {
    Host({"PressInDialog", "Escape"});
    EXPECT_EQ(Initialize("0"), "-3");
    EXPECT_THAT(Host({"PortsInDialog"}), testing::ContainsRegex("COM5 .*COM40 $"));
    EXPECT_EQ(Host({"Finalize"}), "0");

    Reader.Baud = 9600;  // so that the port is reopened twice; a second dialog would find no one to answer it
    // End goes to the last row, which the list above shows to be COM40.
    Host({"PressInDialog", "End", "Enter"});
    EXPECT_EQ(Initialize("0"), "0");
    EXPECT_EQ(Host({"SerialNumber"}), "0 1144201745");
}

}  // namespace
