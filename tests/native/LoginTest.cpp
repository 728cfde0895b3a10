/*
 * Checks how the library gets into a sector and what it makes of the reader's answers. A login
 * attempt is an "s" followed by a login with one key, and a block is read or written once a key
 * fits. The key that fitted is remembered by the engine and goes first next time, so the order of
 * the reads within a test matters.
 */
#include "tests/native/SimulatedMachine.h"

namespace {

class Login : public TLibraryTest {
protected:
    const std::string ZeroBytesKey = "00 00 00 00 00 00";
    const std::string DefaultFixedKey = "54 45 53 4B 52 56";
    TCardBlock Block{};
};

TEST_F(Login, EveryAnswerButNIsASerialNumber) {
    struct TCase {
        const char* Answer;
        int32_t Result;
        uint32_t Serial;
    };
    // Up to four bytes are read, lowest first, and missing ones count as zero. The result is a
    // refusal just when it equals 0x4E: "4E 00 00 00 01" is one, as its fifth byte is ignored,
    // while "4E 01" is the number 0x014E.
    for (const auto [answer, result, expected] : {
             TCase{"11 22 33 F4 55", 0, 0xF4332211},
             {"4E", 20021, 0},
             {"4E 00 00 00 01", 20021, 0},
             {"4E 00 12 34", 0, 0x3412004E},
             {"4E 00 00 01", 0, 0x0100004E},
             {"4E 01", 0, 0x014E},
             {"46", 0, 0x46},
             {"", 0, 0},
         }) {
        SCOPED_TRACE(answer);
        OpenReader();
        Reader.Faults[0] = Answered(answer);
        uint32_t serial = 1;
        EXPECT_EQ(SerialNumber(7, &serial), result);
        EXPECT_EQ(serial, expected);
    }
}

TEST_F(Login, KeysAreTriedInOrderAndTheOneThatFitsIsRemembered) {
    OpenReader();
    // Block 7 is the trailer of sector 1, which holds the key for blocks 4 to 6.
    Card.Poke(7, 0, FactoryKey);
    EXPECT_EQ(CardEngine->ReadBlock(4, Block), 0);
    EXPECT_EQ(Reader.Commands, (TLines{"s", LoginTo(1), "s", LoginTo(1, MadKey), "s", LoginTo(1, FactoryKey), "r 04"}));

    Forget();
    Card.Poke(11, 0, DefaultFixedKey);
    EXPECT_EQ(CardEngine->ReadBlock(8, Block), 0);
    // The remembered factory key comes first and is then left out of its usual third place, so
    // five keys still make five attempts.
    EXPECT_EQ(Reader.Commands, (TLines{"s", LoginTo(2, FactoryKey), "s", LoginTo(2), "s", LoginTo(2, MadKey), "s",
                                       LoginTo(2, ZeroBytesKey), "s", LoginTo(2, DefaultFixedKey), "r 08"}));

    Card.Poke(15, 0, "01 02 03 04 05 06");
    // A search in which no key fits must not disturb the remembered key, as the next read shows.
    EXPECT_EQ(CardEngine->ReadBlock(12, Block), 20022);
    Forget();
    EXPECT_EQ(CardEngine->ReadBlock(9, Block), 0);
    EXPECT_EQ(Reader.Commands, (TLines{"s", LoginTo(2, DefaultFixedKey), "r 09"}));
}

TEST_F(Login, TheLastAttemptGivesTheResult) {
    for (const auto& [fault, result] : std::vector<std::pair<TFault, int32_t>>{{Answered("4E"), 20021},
                                                                               {Answered("46"), 20022},
                                                                               {Answered("45 4C"), 20023},
                                                                               {Answered("6C"), 20019},
                                                                               {Dropped(), 10052}}) {
        OpenReader();
        Card.SetKeys("01 02 03 04 05 06");
        // Five attempts make exchanges 0 to 9, with the logins at the odd numbers. The faults at 2
        // and 4 hit the "s" of the second and third attempt, whose logins are sent all the same;
        // the fault at 9 hits the last login and decides the result.
        Reader.Faults = {{1, fault}, {2, Dropped()}, {4, Refused()}, {9, fault}};  // nothing on the way stops it
        EXPECT_EQ(CardEngine->ReadBlock(1, Block), result);
        EXPECT_EQ(Reader.Commands.size(), 10U);
    }
}

}  // namespace
