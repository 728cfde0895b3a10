/*
 * Checks whole records and single variables by comparing the simulated card's bytes with what the
 * exports take and give. Tests set Card directly or let the DLL write it, and need Initialize
 * before any card call.
 */
#include "tests/support/SampleCard.h"
#include "tests/wine/WineTest.h"

namespace {

using Record = TWineTest;

TEST_F(Record, AFactoryCardIsFormattedSavedAndLoaded) {
    ASSERT_EQ(Initialize(), "0");
    EXPECT_EQ(Host({"Format_Card", "123456789012"}), "0");
    EXPECT_EQ(Card.Peek(1, 0, 7), "0C 22 38 4E 5A 0C 00");
    EXPECT_EQ(Card.Peek(63), "C0 FF EE 12 34 56 FF 07 80 00 00 00 00 00 00 00");

    EXPECT_EQ(Host({"Save", Hex(SampleRecord())}), "0");
    EXPECT_EQ(Card.Peek(0, 0, 576), SampleCard().Peek(0, 0, 576));

    // A fresh sample card makes Load independent of what Save wrote.
    Card = SampleCard();
    EXPECT_EQ(Host({"Load"}), "0 [23 " + Hex(SampleRecord()) + " 23]");
}

TEST_F(Record, SingleVariablesAreReadAndWritten) {
    Card = SampleCard();
    ASSERT_EQ(Initialize(), "0");
    EXPECT_EQ(Host({"GetVariable", "24"}), "0 [987 ]");
    EXPECT_EQ(Host({"SetVariable", "280", "300"}), "0");
    EXPECT_EQ(Card.Peek(7, 14, 2), "01 2C");
    EXPECT_EQ(Host({"Matricula", "010203040506"}), "0");
    EXPECT_EQ(Host({"GetVariable", "256"}), "0 [010203040506]");
    EXPECT_EQ(Host({"GetVariable", "84"}), "-8 []");
    EXPECT_EQ(Host({"SetVariable", "54", "08:01200"}), "-2");
}

TEST_F(Record, AFlagIsReadWithTheUsersDecimalSeparator) {
    ASSERT_EQ(Initialize(), "0");
    // Only with the comma as separator does 0,5 count as nonzero and set the flag. Initialize ran
    // before both changes, so the DLL must not keep an earlier separator.
    for (const auto& [separator, flags] : {std::pair{",", "01"}, {".", "00"}}) {
        EXPECT_EQ(Host({"SetDecimalSeparator", separator}), "1");
        EXPECT_EQ(Host({"SetVariable", "3", "0,5"}), "0");
        EXPECT_EQ(Card.Peek(1, 7, 1), flags);
    }
}

}  // namespace
