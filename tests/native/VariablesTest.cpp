#include "tests/native/SimulatedMachine.h"
#include "tests/support/SampleCard.h"

namespace {

using testing::IsEmpty;

class Variables : public TLibraryTest {
protected:
    Variables() { OpenReader(); }

    static std::string Get(int32_t Index, int32_t ExpectedCode = 0) {
        int32_t code = 1;
        std::string text = GetVariable(Index, &code);
        EXPECT_EQ(code, ExpectedCode);
        return text;
    }

    static TLines Accesses(const std::string& Letter, const std::vector<size_t>& Blocks) {
        TLines commands;
        for (const auto block : Blocks) Append(commands, {"s", LoginTo(block / 4), Letter + " " + Hex(block)});
        return commands;
    }

    /// The card after the sample's text was written over data bytes that all held Background.
    auto WrittenOver(uint8_t Background, int32_t Index) {
        Card.Memory.fill(Background);
        for (size_t trailer = 3; trailer < 64; trailer += 4) Card.Poke(trailer, 0, CardKey + " FF 07 80");
        EXPECT_EQ(SetVariable(Index, SampleVariables.at(static_cast<size_t>(Index)).Text.c_str()), 0);
        return Card.Memory;
    }
};

TEST_F(Variables, EachIsReadFromItsBlocksAndWrittenBackToThem) {
    Card = SampleCard();
    int32_t index = 0;
    for (const auto& sample : SampleVariables) {
        SCOPED_TRACE(index);
        auto commands = Accesses("r", sample.Blocks);
        Forget();
        int32_t code = 1;
        const char* text = GetVariable(index, &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Reader.Commands, commands);

        Forget();
        if (index != 38) Append(commands, Accesses("w", sample.Blocks));
        EXPECT_EQ(SetVariable(index, text), index == 38 ? -8 : 0);
        EXPECT_EQ(text, sample.Text);  // still, until the next GetVariable
        EXPECT_EQ(WithoutBlockData(Reader.Commands), commands);
        ASSERT_EQ(Card.Memory, SampleCard().Memory);
        ++index;
    }
}

// A bit that comes out the same over zeros and over ones has been written.
TEST_F(Variables, EachWritesItsOwnBitsAndNoOthers) {
    const auto sample = SampleCard().Memory;
    std::array<uint8_t, 1024> taken{};
    for (int32_t index = 0; index < 84; ++index) {
        if (index == 38) continue;
        const auto overZeros = WrittenOver(0x00, index);
        const auto overOnes = WrittenOver(0xFF, index);
        for (size_t at = 0; at < taken.size(); ++at) {
            if (at % 64 >= 48 && at % 64 < 57) continue;  // key A and the access bytes
            const int ownerless = at == 62 ? 0x70 : 0;    // cleared by both 20 and 21
            const int written = ~(overZeros[at] ^ overOnes[at]) & ~ownerless & 0xFF;
            ASSERT_EQ(written & taken[at], 0) << "variable " << index << ", byte " << at;
            ASSERT_EQ(overZeros[at], sample[at] & written) << "variable " << index << ", byte " << at;
            taken[at] |= static_cast<uint8_t>(written);
        }
    }
    EXPECT_EQ(std::ranges::count(taken, 0xFF), 864 - 3 - 2);  // less variable 38 and two bytes with ownerless bits
}

TEST_F(Variables, TextsBecomeBytesByTheirForm) {
    struct TCase {
        int32_t Index;
        const char* Value;
        size_t Block, Byte;
        const char *Before, *After, *ReadBack;
    };
    for (const auto& test : std::vector<TCase>{
             {0, "12345", 1, 0, "FF FF FF FF FF FF", "0C 22 05 00 00 00", "123405000000"},
             {0, "AB7  7-1$Ax9", 1, 0, "", "00 00 07 FF 0A 09", "0000072551009"},
             {0, "7 ", 1, 0, "FF", "00", "000000000000"},
             {0, nullptr, 1, 0, "01 02 03 04 05 06", "00 00 00 00 00 00", "000000000000"},
             {1, "17", 1, 6, "63", "61", "01 "},
             {2, "-1", 1, 6, "73", "F3", "15 "},
             {2, "5", 1, 6, "73", "53", "05 "},
             {10, "5", 1, 8, "73", "75", "5 "},
             {11, "5  ", 1, 8, "73", "53", "5 "},
             {3, "True", 1, 7, "80", "81", "1 "},
             {4, " 2 ", 1, 7, "00", "02", "1 "},
             {5, "x", 1, 7, "FF", "FB", "0 "},
             {6, "", 1, 7, "FF", "F7", "0 "},
             {7, "0", 1, 7, "FF", "EF", "0 "},
             {8, "-1", 1, 7, "00", "20", "1 "},
             {12, "AB ", 1, 9, "01 02 03 04 05 06", "41 42 20 00 00 00", "AB "},
             {12, "\xE9     789", 1, 9, "", "E9 20 20 20 20 20 00", "\xE9     "},
             {15, "300", 2, 7, "", "2C", "44 "},
             {20, "3", 3, 14, "75", "85", "1"},
             {20, "2", 3, 14, "F5", "05", "0"},
             {20, "True", 3, 14, "85", "05", "0"},
             {20, "1 ", 3, 14, "85", "05", "0"},
             {21, "9104", 3, 14, "F5 00", "89 0A", "910"},
             {21, "5", 3, 14, "0F FF", "05 00", "500"},
             {24, "70000", 7, 14, "", "11 70", "4464 "},
             {24, "-1", 7, 14, "", "FF FF", "65535 "},
             {24, "seven", 7, 14, "01 01", "00 00", "000 "},
             {54, "08301745", 32, 12, "", "FE 14 29", "08301745"},
             {54, "00750100more", 32, 12, "", "4B 00 3C", "01150100"},
             {54, "00-16816", 32, 12, "", "FF F0 00", "68150000"},
             {54, "0830174", 32, 12, "01 01 01", "00 00 00", "00000000"},
             {23, "0800120024xx", 6, 0, "01 01 01 01 01 01", "E0 12 D0 00 00 00",
              "08001200000000000000000000000000000000000000000000000000"},
             {60, "12", 34, 5, "", "0C", "12"},
             {65, "07 ", 34, 10, "", "07", "07"},
             {82, "7x", 62, 14, "01 01", "07 00", "70"},
         }) {
        SCOPED_TRACE(testing::Message() << test.Index << ", " << test.Value);
        OpenReader();
        Card.Poke(test.Block, test.Byte, test.Before);
        EXPECT_EQ(SetVariable(test.Index, test.Value), 0);
        EXPECT_EQ(Card.Peek(test.Block, test.Byte, FromHex(test.After).size()), test.After);
        EXPECT_EQ(Get(test.Index), test.ReadBack);
    }
}

TEST_F(Variables, BytesFromElsewhereHaveTextsToo) {
    Card.Poke(3, 14, "0A 05");
    EXPECT_EQ(Get(21), "1005");
    Card.Poke(62, 14, "0A FF");
    EXPECT_EQ(Get(82), "10255");
}

TEST_F(Variables, AMalformedTimeWindowWritesNothing) {
    for (const auto* table : {"0800120008:01200", "080012008:001200"}) {
        Forget();
        EXPECT_EQ(SetVariable(23, table), -2);
        EXPECT_EQ(Reader.Commands, Accesses("r", {6, 7}));
    }
}

TEST_F(Variables, TheIndexIsItsLowByte) {
    EXPECT_EQ(Get(84, -8), "");
    EXPECT_EQ(SetVariable(-1, "1"), -8);
    EXPECT_THAT(Trace, IsEmpty());

    EXPECT_EQ(SetVariable(256 + 83, "1234567"), 0);
    EXPECT_EQ(Get(512 + 83), "1234567");

    Finalize();
    EXPECT_EQ(Get(84, -5), "");
    EXPECT_EQ(SetVariable(84, "1"), -5);
}

TEST_F(Variables, AFailureGivesItsCodeAndTheEmptyText) {
    EXPECT_EQ(Get(0), "000000000000");
    Forget();
    Reader.Faults = {{2, Refused()}, {14, Refused()}};
    EXPECT_EQ(Get(70, -5), "");
    EXPECT_EQ(SetVariable(13, "1122334455"), 20020);
    EXPECT_EQ(Card.Peek(1, 15, 5), "0B 00 00 00 00");  // half written, and not undone

    Machine.PortTrouble = [] { throw EBadId(); };
    EXPECT_EQ(Get(0, -3), "");
}

TEST_F(Variables, MatriculaRewritesSixBytesInFourExchanges) {
    for (const auto& [speed, mode] : {std::pair{57600, 0}, {9600, 2}}) {
        OpenReader(speed, mode);
        Card.Poke(1, 0, "4E 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
        EXPECT_EQ(Matricula("7834567890129999"), 0);
        EXPECT_EQ(Trace, (TLines{"s", LoginTo(0), "r 01", "pause 50",
                                 "w 01 4E 22 38 4E 5A 0C 06 07 08 09 0A 0B 0C 0D 0E 0F", "pause 100"}));
    }
    EXPECT_EQ(Matricula(nullptr), 0);
    EXPECT_EQ(Card.Peek(1, 0, 7), "00 00 00 00 00 00 06");
}

TEST_F(Variables, MatriculaWritesNothingAfterAShortRead) {
    Reader.Faults = {{2, Answered("01 02")}, {6, Refused()}};
    EXPECT_EQ(Matricula("1"), -5);
    EXPECT_EQ(Reader.Commands.size(), 3U);
    EXPECT_EQ(Matricula("1"), -5);
    Finalize();
    EXPECT_EQ(Matricula("1"), -5);
}

}  // namespace
