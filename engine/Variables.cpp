// One variable, to and from the card.
#include "engine/CardLayout.h"
#include "engine/Conversions.h"
#include "engine/FieldForms.h"
#include "engine/TessarinKRV.h"

using namespace std::chrono_literals;

namespace {

/// Calls Access for each block of the variable's list, in ascending order, until one fails.
template <typename TAccess>
int32_t ForEachBlock(const TVariableLayout& Variable, TAccess Access) {
    for (size_t block = 0; block < BlockCount; ++block) {
        if (!Variable.Lists(block)) continue;
        if (const auto code = Access(block); code != rcOk) return code;
    }
    return rcOk;
}

/// Hosts hand back what GetVariable gave them, and with its closing blank a number would be malformed.
std::string_view WithoutClosingBlanks(std::string_view Value, TFieldForm Form) {
    return Form == Nibble || Form == ByteValue || Form == WordValue ? TrimEnd(Value, " ") : Value;
}

}  // namespace

const char* TTessarinKRV::GetVariable(TCardVariable Index, int32_t& ErrorCode) {
    FVariableText.clear();
    ErrorCode = FPort ? ReadVariable(Index, FVariableText) : rcNotReady;
    return FVariableText.c_str();
}

int32_t TTessarinKRV::SetVariable(TCardVariable Index, std::string_view Value) {
    return FPort ? WriteVariable(Index, Value) : rcNotReady;
}

int32_t TTessarinKRV::ReadBlocksOf(TCardVariable Index, TTessarinCardImage& Image) {
    if (Index >= CardVariableCount) return rcBadVariable;
    return ForEachBlock(CardLayout[Index], [&](size_t Block) { return ReadBlock(Block, Image[Block]); });
}

int32_t TTessarinKRV::ReadVariable(TCardVariable Index, std::string& VariableText) {
    TTessarinCardImage image{};
    if (const auto code = ReadBlocksOf(Index, image); code != rcOk) return code;
    const auto& variable = CardLayout[Index];
    VariableText = Decode(variable, image);
    if (variable.Traits.Blank) VariableText += ' ';
    return rcOk;
}

// Every block of the list is written back, changed or not.
int32_t TTessarinKRV::WriteVariable(TCardVariable Index, std::string_view Value) {
    TTessarinCardImage image{};
    if (const auto code = ReadBlocksOf(Index, image); code != rcOk) return code;
    const auto& variable = CardLayout[Index];
    if (variable.Traits.ReadOnly) return rcBadVariable;
    Encode(variable, WithoutClosingBlanks(Value, variable.Form), image);
    return ForEachBlock(variable, [&](size_t Block) { return WriteBlock(Block, image[Block]); });
}

// One login serves both commands, and the pauses are the same at every speed.
int32_t TTessarinKRV::Matricula(std::string_view Text) {
    constexpr const auto& variable = CardLayout[cvMatricula];
    constexpr uint8_t block = variable.Bytes.begin()->Block;  // in sector 0, so every reader mode numbers it alike
    TTessarinCardImage image{};
    if (const auto code = OpenSector(SectorOf(block)); code != rcOk) return code;
    if (!ReadCommand(block, image[block], 50ms)) return rcBlockFailed;
    Encode(variable, Text, image);
    return WriteCommand(block, image[block], 100ms) ? rcOk : rcBlockFailed;
}
