/*
 * Checks the operations that move a whole record or reformat the card. Save turns the text fields
 * of the record into card bytes, Load turns them back, and Format_Card clears what it does not
 * need. The record is treated as plain bytes, with offsets and widths taken from SampleVariables,
 * so that gaps and neighbouring fields are checked too. Sample record and sample card describe the
 * same content and serve as each other's expected result.
 */
#include "tests/native/SimulatedMachine.h"
#include "tests/support/SampleCard.h"

namespace {

using testing::Each;
using testing::IsEmpty;

class Records : public TLibraryTest {
protected:
    Records() { OpenReader(); }

    std::span<uint8_t> Bytes() { return {reinterpret_cast<uint8_t*>(Record.get()), 1581}; }

    std::string Field(size_t Index) {
        // Takes the full width, so the text may contain NULs and need not end with one.
        const auto field = Bytes().subspan(SampleVariables[Index].Offset, SampleVariables[Index].Width);
        return {field.begin(), field.end()};
    }

    void SetField(size_t Index, std::string_view Text) {
        // Copies no terminator and does not check the width, so the text must fit its field.
        std::ranges::copy(Text, &Bytes()[SampleVariables[Index].Offset]);
    }

    // On the heap and of its exact size, so that the address sanitizer sees any access beside it.
    std::unique_ptr<TTessarinCardRecord> Record = std::make_unique<TTessarinCardRecord>();
};

TEST_F(Records, SaveWritesEveryByteOfSectorsZeroToEight) {
    std::ranges::copy(SampleRecord(), Bytes().begin());
    auto expected = SampleCard();
    // Nine sectors of 64 bytes make 576. What follows must stay as it was, so it is copied from
    // the card before Save.
    std::copy(Card.Memory.begin() + 576, Card.Memory.end(), expected.Memory.begin() + 576);
    EXPECT_EQ(Save(*Record), 0);
    EXPECT_EQ(Hex(Card.Memory), Hex(expected.Memory));
    EXPECT_EQ(Reader.Commands.size(), 45U);
}

// The sample cannot tell two flags of the same value apart.
TEST_F(Records, EachFlagFieldHasItsOwnBit) {
    for (size_t bit = 0; bit < 7; ++bit) {
        *Record = {};
        // Fields 3 to 9 go to bits 0 to 6 of one byte: for bit 2, field 5 is set and the byte must
        // read 04.
        SetField(3 + bit, "1");
        EXPECT_EQ(Save(*Record), 0);
        EXPECT_EQ(Card.Peek(1, 7, 1), Hex(1U << bit));
    }
}

TEST_F(Records, SaveReadsAFieldUpToItsNulButRawBytesWhole) {
    using namespace std::string_view_literals;
    // The literal is split because \0 followed by 45 would be read as one octal escape.
    SetField(0,
             "12\0"
             "456789012"sv);
    // Seven bytes are given, but the last is stored as zero: F is lost, while the NUL in the
    // middle and what follows it survive.
    SetField(12, "AB\0CDEF"sv);
    SetField(15, "12 ");  // only SetVariable forgives the blank
    EXPECT_EQ(Save(*Record), 0);
    EXPECT_EQ(Card.Peek(1), "0C 00 00 00 00 00 00 00 00 41 42 00 43 44 45 00");
    EXPECT_EQ(Card.Peek(2, 7, 1), "00");

    EXPECT_EQ(Load(Record.get()), 0);
    EXPECT_EQ(Field(12), "AB\0CDE\0"sv);
}

TEST_F(Records, SaveSendsNothingWhenATimeWindowIsMalformed) {
    SetField(59, "0830174x");
    EXPECT_EQ(Save(*Record), -2);
    // The time windows must be converted before the first exchange, or a bad one would leave the
    // card half written.
    EXPECT_THAT(Trace, IsEmpty());
    Finalize();
    // A closed reader is reported ahead of the malformed field.
    EXPECT_EQ(Save(*Record), -5);
}

TEST_F(Records, LoadFillsEveryField) {
    Card = SampleCard();
    // The filler makes a byte that Load leaves out show up in the comparison.
    std::ranges::fill(Bytes(), '#');
    EXPECT_EQ(Load(Record.get()), 0);
    EXPECT_EQ(Hex(Bytes()), Hex(SampleRecord()));
    EXPECT_EQ(Reader.Commands.size(), 80U);
}

TEST_F(Records, LoadCutsEachTextAtItsOwnField) {
    // A byte of FF is written out as 255. The six bytes of the registration number would give 18
    // digits, of which field 0 has room for 13, without a terminator.
    Card.Memory.fill(0xFF);
    for (size_t trailer = 3; trailer < 64; trailer += 4) Card.Poke(trailer, 6, "FF 07 80");
    EXPECT_EQ(Load(Record.get()), 0);
    // 39 is filled after 38 and lies before it, so a text that ran over would show in 38.
    for (const auto& [index, text] : std::map<size_t, std::string>{{0, "2552552552552"},
                                                                   {21, "152"},
                                                                   {24, "655"},
                                                                   {25, "6553"},
                                                                   {38, "2552552"},
                                                                   {82, "25"},
                                                                   {83, "255255"}}) {
        EXPECT_EQ(Field(index), text) << index;
    }
}

TEST_F(Records, AFailedLoadLeavesZerosUnlessTheReaderIsClosed) {
    Card = SampleCard();
    std::ranges::fill(Bytes(), '#');
    // Load makes 80 exchanges, so this is the last one. All that was read before it must be wiped
    // again.
    Reader.Faults[79] = Refused();
    EXPECT_EQ(Load(Record.get()), 20021);
    EXPECT_THAT(TBytes(Bytes().begin(), Bytes().end()), Each(0));

    Finalize();
    std::ranges::fill(Bytes(), '#');
    EXPECT_EQ(Load(Record.get()), -5);
    EXPECT_THAT(TBytes(Bytes().begin(), Bytes().end()), Each('#'));
}

TEST_F(Records, FormatLeavesOnlyTheRegistrationNumberAndTheCardKey) {
    TSimulatedCard expected;
    for (size_t trailer = 3; trailer < 64; trailer += 4) {
        expected.Poke(trailer, 0, CardKey + " FF 07 80 00 00 00 00 00 00 00");
    }
    // Each pair of digits becomes one byte: 12 is 0C, 34 is 22, 56 is 38, 78 is 4E and 90 is 5A.
    // After twelve digits the rest of the number given below is ignored.
    expected.Poke(1, 0, "0C 22 38 4E 5A 0C");

    Card = SampleCard();
    EXPECT_EQ(Format_Card("12345678901234567890"), 0);
    EXPECT_EQ(Hex(Card.Memory), Hex(expected.Memory));
    EXPECT_EQ(Reader.Commands.size(), 80U);
}

TEST_F(Records, ANullAddressSendsNothing) {
    EXPECT_EQ(Load(nullptr), -2);
    EXPECT_EQ(Format_Card(nullptr), -2);
    EXPECT_STREQ(GetVariable(0, nullptr), "");
    EXPECT_THAT(Trace, IsEmpty());
}

}  // namespace
