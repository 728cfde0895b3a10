/*
 * Checks the commands, pauses, result codes and card contents of block transfers, image transfers
 * and the card reset on a simulated reader. A test opens the reader at some speed and mode, runs
 * operations through CardEngine or DesFormat_Card, and compares the trace with expected steps or
 * the card's blocks with expected bytes. Faults are planted by the index of a command, so those
 * tests depend on exactly how many commands each operation sends.
 */
#include <numeric>

#include "tests/native/SimulatedMachine.h"

namespace {

using testing::IsEmpty;
using testing::StartsWith;

class Blocks : public TLibraryTest {
protected:
    /// Block n is filled with the byte n.
    static TTessarinCardImage NumberedImage() {
        TTessarinCardImage image{};
        for (uint8_t block = 0; block < 64; ++block) image[block].fill(block);
        return image;
    }

    // The expected trace of one sector: a login, then a command and a pause for each block. Sector
    // 0 starts at block 1, because the transfers leave block 0 alone. With FirstNumber 8 the
    // commands carry 08 to 0B.
    static TLines SectorSteps(size_t Sector, const std::string& Letter, size_t FirstNumber, int PauseMs) {
        TLines steps{LoginTo(Sector)};
        for (size_t block = Sector == 0 ? 1 : 0; block < 4; ++block) {
            Append(steps, {Letter + " " + Hex(FirstNumber + block), "pause " + std::to_string(PauseMs)});
        }
        return steps;
    }

    TCardBlock Block{};
    // Each block has its own fill byte, so one that lands in the wrong place shows.
    TTessarinCardImage Image = NumberedImage();
};

struct TLine {
    int32_t Speed, Mode;
    int ImageReadMs, WriteMs;
};
constexpr std::array<TLine, 3> Lines{{{57600, 0, 25, 40}, {38400, 0, 50, 80}, {9600, 1, 50, 80}}};

TEST_F(Blocks, ASingleBlockCostsASelectALoginAndACommand) {
    for (const auto& line : Lines) {
        OpenReader(line.Speed, line.Mode);
        std::iota(Block.begin(), Block.end(), 0x40);
        EXPECT_EQ(CardEngine->WriteBlock(6, Block), 0);
        EXPECT_EQ(CardEngine->ReadBlock(6, Image[6]), 0);
        EXPECT_EQ(Card.Peek(6), "40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F");
        EXPECT_EQ(Image[6], Block);

        // Block 6 is block 2 of sector 1: mode 0 sends the number on the card, mode 1 the number
        // within the sector.
        const std::string number = line.Mode == 0 ? "06" : "02";
        EXPECT_EQ(WithoutBlockData(Trace),
                  (TLines{"s", LoginTo(1), "w " + number, "pause " + std::to_string(line.WriteMs), "s", LoginTo(1),
                          "r " + number, "pause 50"}));
    }
}

TEST_F(Blocks, ATrailerIsWrittenWithTheCardKey) {
    OpenReader(57600, 1);
    Card.SetKeys(MadKey);
    // Block 7 is the trailer of sector 1. The write replaces bytes 0 to 5 with the card key and 6
    // to 8 with FF 07 80; only bytes 9 to 15 come from Block.
    std::iota(Block.begin(), Block.end(), 0);
    EXPECT_EQ(CardEngine->WriteBlock(7, Block), 0);
    EXPECT_EQ(Card.Peek(7), CardKey + " FF 07 80 09 0A 0B 0C 0D 0E 0F");
}

TEST_F(Blocks, OtherReaderModesKeepTheirArithmetic) {
    // The numbers fit the low byte of block - 4 * sector * mode. For block 5 in sector 1, mode 2
    // gives 5 - 8 = -3, which is FD, and mode -1 gives 5 + 4 = 9.
    for (const auto& [mode, command] : {std::pair{2, "r FD"}, {-1, "r 09"}, {INT32_MAX, "r 09"}}) {
        OpenReader(57600, mode);
        EXPECT_EQ(CardEngine->ReadBlock(5, Block), -5);
        EXPECT_EQ(Reader.Commands.back(), command);
        EXPECT_EQ(CardEngine->ReadImage(Image), 0);
    }
}

TEST_F(Blocks, TheLengthOfAReplyTellsDataFromARefusal) {
    struct TCase {
        TFault Fault;
        int32_t Read, Write;
    };
    // A read needs all 16 bytes. A write fails on a shorter reply that starts with 4E, but passes
    // with 16 bytes, even if the first is 4E, and with an empty reply.
    for (const auto& [fault, read, write] : std::vector<TCase>{
             {Answered("4E 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"), 0, 0},
             {Answered("4E 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E"), -5, 20020},
             {Answered("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E"), -5, 0},
             {Answered(""), -5, 0},
             {Refused(), -5, 20020},
             {Corrupted(), -5, 20020},
             {Dropped(), -5, 20020},
         }) {
        OpenReader();
        // Each operation sends a select, a login and its command, so 2 is the read and 5 the
        // write. The count of 6 below shows that neither is repeated.
        Reader.Faults = {{2, fault}, {5, fault}};
        EXPECT_EQ(CardEngine->ReadBlock(1, Block), read);
        EXPECT_EQ(CardEngine->WriteBlock(1, Block), write);
        EXPECT_EQ(Reader.Commands.size(), 6U);
    }
}

TEST_F(Blocks, TransfersSelectOnceAndGoSectorBySector) {
    for (const auto& line : Lines) {
        const auto steps = [&](size_t Sectors, const char* Letter, int PauseMs) {
            TLines all{"s"};
            for (size_t sector = 0; sector < Sectors; ++sector) {
                // In mode 0 the numbers run on through the card, so sector 2 starts at 08; in mode
                // 1 they restart at 00.
                Append(all, SectorSteps(sector, Letter, line.Mode == 0 ? 4 * sector : 0, PauseMs));
            }
            return all;
        };
        OpenReader(line.Speed, line.Mode);
        EXPECT_EQ(CardEngine->WriteImage(false, Image), 0);
        EXPECT_EQ(WithoutBlockData(Trace), steps(9, "w", line.WriteMs));
        Forget();
        EXPECT_EQ(CardEngine->WriteImage(true, Image), 0);
        EXPECT_EQ(WithoutBlockData(Trace), steps(16, "w", line.WriteMs));
        Card.SetKeys(FactoryKey);
        EXPECT_EQ(CardEngine->WriteImage(true, Image), 0);
        // The 18 bytes are the last two of block 62 and the whole trailer after it.
        EXPECT_EQ(Card.Peek(62, 14, 18), "3E 3E " + CardKey + " FF 07 80 3F 3F 3F 3F 3F 3F 3F");
        ASSERT_EQ(CardEngine->ReadBlock(1, Block), 0);  // the card key is the remembered one again

        Forget();
        TTessarinCardImage read{};
        EXPECT_EQ(CardEngine->ReadImage(read), 0);
        EXPECT_EQ(WithoutBlockData(Trace), steps(16, "r", line.ImageReadMs));
        EXPECT_EQ(read[61], Image[61]);
        EXPECT_EQ(Hex(read[63]), "00 00 00 00 00 00 FF 07 80 3F 3F 3F 3F 3F 3F 3F");
    }
}

TEST_F(Blocks, TheResetClearsTheCardAndPublishesItsKey) {
    for (const auto& [speed, pauseMs] : {std::pair{57600, 40}, {19200, 80}}) {
        OpenReader(speed);
        ASSERT_EQ(CardEngine->WriteImage(true, Image), 0);
        Forget();
        EXPECT_EQ(DesFormat_Card(), 0);

        TLines steps;
        TSimulatedCard reset;
        for (size_t sector = 0; sector < 16; ++sector) {
            // Unlike an image transfer, the reset selects the card again before each sector.
            steps.emplace_back("s");
            Append(steps, SectorSteps(sector, "w", 4 * sector, pauseMs));
            reset.Poke(4 * sector + 3, 0, "A0 A1 A2 A3 A4 A5 FF 07 80 00 00 00 00 00 00 00");
        }
        EXPECT_EQ(WithoutBlockData(Trace), steps);
        EXPECT_EQ(Card.Memory, reset.Memory);
    }
}

TEST_F(Blocks, TheResetIgnoresTheReaderMode) {
    OpenReader(57600, 1);
    // Sector 0 has the same numbers in both modes, so the failure comes at the first block of
    // sector 1, which is still sent as 04.
    EXPECT_EQ(DesFormat_Card(), 20020);
    EXPECT_THAT(Reader.Commands.back(), StartsWith("w 04"));
}

TEST_F(Blocks, EachOperationStopsAtItsFirstFailureWithItsOwnCode) {
    const std::vector<std::pair<std::function<int32_t()>, int32_t>> operations{
        {[&] { return CardEngine->ReadBlock(1, Block); }, -5},
        {[&] { return CardEngine->WriteBlock(1, Block); }, 20020},
        {[&] { return CardEngine->ReadImage(Image); }, 20021},
        {[&] { return CardEngine->WriteImage(true, Image); }, 20021},
        {DesFormat_Card, 20020},
    };
    for (const auto& [operation, refusal] : operations) {
        Reload();
        EXPECT_EQ(operation(), -5);
        EXPECT_THAT(Trace, IsEmpty());

        OpenReader();
        // The first call loses its select (0), the second has its select refused (1), and the
        // third gets through select (2) and login (3) to a refused block command (4).
        Reader.Faults = {{0, Dropped()}, {1, Refused()}, {4, Refused()}};
        EXPECT_EQ(operation(), -8);
        EXPECT_EQ(operation(), 20021);
        EXPECT_EQ(operation(), refusal);
        EXPECT_EQ(Reader.Commands.size(), 5U);

        Card.SetKeys("01 02 03 04 05 06");
        EXPECT_EQ(operation(), 20022);

        Forget();
        for (size_t command = 1; command < 10; ++command) Reader.Faults[command] = Refused();  // gone after the select
        // A card that has left during the login gives 20021, while the wrong key above gives
        // 20022.
        EXPECT_EQ(operation(), 20021);
    }
}

}  // namespace
