// The terms in which CardLayout.h describes a variable.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "Tessarin.h"
#include "engine/TessarinConst.h"

enum TFieldForm : uint8_t {
    DigitPairs,    // a byte for each two digits, holding their value: "12" is 0C
    SingleDigits,  // a byte for each digit
    Nibble,        // a number in half a byte
    FlagBit,       // a flag in one bit
    NumberBit,     // a number's lowest bit, in bit 7
    DigitAndPair,  // a digit in a low nibble, then a pair of digits in a byte
    ByteValue,     // a number in one byte
    WordValue,     // a number in two bytes, the high one first
    RawSixBytes,   // six bytes as they are
    TimeWindow,    // a start and an end, as two 12-bit minute counts in three bytes
    TimeTable,     // seven time windows
};

/// A field's place in TTessarinCardRecord.
struct TField {
    uint16_t Offset;
    uint16_t Width;
};

/// Bytes of the card, in the order of a variable's text.
class TCardBytes {
public:
    /// Bytes First to Last of a block.
    struct TRun {
        uint8_t Block;
        uint8_t First;
        uint8_t Last = First;
    };

    struct TPlace {
        uint8_t Block;
        uint8_t Byte;
    };

    constexpr TCardBytes(std::initializer_list<TRun> Runs) {
        for (const auto& run : Runs) {
            for (auto byte = run.First; byte <= run.Last; ++byte) FPlaces.at(FCount++) = {run.Block, byte};
        }
    }

    constexpr const TPlace* begin() const { return FPlaces.data(); }
    constexpr const TPlace* end() const { return FPlaces.data() + FCount; }
    constexpr size_t size() const { return FCount; }

private:
    std::array<TPlace, 3 * BlockSize> FPlaces{};
    uint8_t FCount = 0;
};

struct TBlockRange {
    uint8_t First;
    uint8_t Last;
};

/// What sets some variables apart from the others of their form.
struct TTraits {
    uint8_t Bits = 0xFF;       // its share of its first byte
    uint8_t Digits = 1;        // a nibble's text is zero-filled to this length
    bool Blank = false;        // GetVariable ends the text with a blank
    bool ReadOnly = false;     // SetVariable refuses it
    TBlockRange Blocks{1, 0};  // blocks that GetVariable and SetVariable handle besides its own; by default none
    TCardBytes Loaded{};       // if there are any, Load renders these bytes instead, as digit pairs
};

struct TVariableLayout {
    TCardVariable Index;
    TField Field;
    TFieldForm Form;
    TCardBytes Bytes;
    TTraits Traits{};

    /// Whether the block is among those that GetVariable reads and SetVariable rewrites.
    constexpr bool Lists(size_t Block) const {
        return (Traits.Blocks.First <= Block && Block <= Traits.Blocks.Last) ||
               std::ranges::any_of(Bytes, [&](auto Place) { return Place.Block == Block; });
    }

    constexpr bool IsSaved() const {
        return std::ranges::all_of(Bytes, [](auto Place) { return SectorOf(Place.Block) < SavedSectorCount; });
    }
};
