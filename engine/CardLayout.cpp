// What the compiler proves about the layout table. There is no code here that runs.
#include "engine/CardLayout.h"

namespace {

constexpr bool RowsStandAtTheirIndex() {
    size_t row = 0;
    return std::ranges::all_of(CardLayout, [&](const auto& Variable) { return Variable.Index == row++; });
}

constexpr bool FieldsFillTheRecord() {
    std::array<int, CardRecordSize> owners{};
    for (const auto& variable : CardLayout) {
        for (size_t at = 0; at < variable.Field.Width; ++at) ++owners.at(variable.Field.Offset + at);
    }
    return std::ranges::all_of(owners, [](int Count) { return Count == 1; });
}

constexpr bool NoBitBelongsToTwoVariables() {
    TTessarinCardImage taken{};
    for (const auto& variable : CardLayout) {
        auto bits = variable.Traits.Bits;
        for (const auto [block, byte] : variable.Bytes) {
            if (taken.at(block).at(byte) & bits) return false;
            taken[block][byte] |= bits;
            bits = 0xFF;
        }
    }
    return true;
}

/// Neither in the manufacturer's block, nor in a key A or the access bytes.
constexpr bool IsDataByte(TCardBytes::TPlace Place) {
    const size_t firstDataByte = IsTrailer(Place.Block) ? sizeof(TCardKey) + TrailerAccessBytes.size() : 0;
    return FirstUsableBlock <= Place.Block && Place.Block < BlockCount && firstDataByte <= Place.Byte &&
           Place.Byte < BlockSize;
}

constexpr bool TouchesOnlyDataBytes(const TVariableLayout& Variable) {
    return std::ranges::all_of(Variable.Bytes, IsDataByte) && std::ranges::all_of(Variable.Traits.Loaded, IsDataByte) &&
           !Variable.Lists(0);
}

constexpr bool HasTheSizeOfItsForm(const TVariableLayout& Variable) {
    const size_t size = Variable.Bytes.size();
    switch (Variable.Form) {
        case DigitPairs:
        case SingleDigits: return size > 0;
        case DigitAndPair:
        case WordValue: return size == 2;
        case RawSixBytes: return size == 6;
        case TimeWindow: return size == 3;
        case TimeTable: return size == 21;
        default: return size == 1;
    }
}

static_assert(sizeof(TTessarinCardRecord) == CardRecordSize);
static_assert(RowsStandAtTheirIndex());
static_assert(FieldsFillTheRecord());
static_assert(NoBitBelongsToTwoVariables());
static_assert(std::ranges::all_of(CardLayout, TouchesOnlyDataBytes));
static_assert(std::ranges::all_of(CardLayout, HasTheSizeOfItsForm));

}  // namespace
