#include "engine/FieldForms.h"

#include <bit>

#include "engine/CardLayout.h"
#include "engine/Conversions.h"
#include "engine/TessarinKRV.h"

namespace {

using TValue = std::vector<uint8_t>;  // a variable's bytes, in the order of its text

constexpr size_t WindowBytes = 3;
constexpr size_t WindowCharacters = 8;

// NumberBit and DigitAndPair share a byte. Either of them clears the three bits that lie between the two.
constexpr uint8_t NumberBitMask = CardLayout[cvHighFlag].Traits.Bits;
constexpr uint8_t DigitMask = CardLayout[cvNumber3].Traits.Bits;

uint8_t LowByte(int32_t Number) { return static_cast<uint8_t>(Number); }

int32_t NumberOrZero(std::string_view Text) { return ParseWholeNumber(Text, 0); }

/// Cut where the text ends, and empty beyond that.
std::string_view Piece(std::string_view Text, size_t Start, size_t Length) {
    return Text.substr(std::min(Start, Text.size()), Length);
}

TValue Gather(const TCardBytes& Bytes, const TTessarinCardImage& Image) {
    TValue value;
    for (const auto [block, byte] : Bytes) value.push_back(Image[block][byte]);
    return value;
}

void Scatter(const TValue& Value, const TCardBytes& Bytes, TTessarinCardImage& Image) {
    auto next = Value.begin();
    for (const auto [block, byte] : Bytes) Image[block][byte] = *next++;
}

void EncodeDigits(std::string_view Text, size_t DigitsPerByte, TValue& Value) {
    for (size_t at = 0; at < Value.size(); ++at) {
        Value[at] = LowByte(NumberOrZero(Piece(Text, at * DigitsPerByte, DigitsPerByte)));
    }
}

std::string DecodeDigits(const TValue& Value, size_t DigitsPerByte) {
    std::string text;
    for (const auto byte : Value) text += DecimalText(byte, DigitsPerByte);
    return text;
}

void EncodeNibble(std::string_view Text, uint8_t Bits, uint8_t& Byte) {
    Byte = LowByte((Byte & ~Bits) | (NumberOrZero(Text) & 0x0F) << std::countr_zero(Bits));
}

std::string DecodeNibble(uint8_t Byte, const TTraits& Traits) {
    return DecimalText((Byte & Traits.Bits) >> std::countr_zero(Traits.Bits), Traits.Digits);
}

void EncodeNumberBit(std::string_view Text, uint8_t& Byte) {
    Byte = LowByte((Byte & DigitMask) | (NumberOrZero(Text) & 1 ? NumberBitMask : 0));
}

void EncodeDigitAndPair(std::string_view Text, TValue& Value) {
    Value[0] = LowByte((Value[0] & NumberBitMask) | NumberOrZero(Piece(Text, 0, 1)));
    Value[1] = LowByte(NumberOrZero(Piece(Text, 1, 2)));
}

void EncodeWord(std::string_view Text, TValue& Value) {
    const auto number = NumberOrZero(Text);
    Value[0] = LowByte(number >> 8);
    Value[1] = LowByte(number);
}

void EncodeRaw(std::string_view Text, TValue& Value) {
    std::ranges::fill(Value, 0);
    std::ranges::copy(Text.substr(0, Value.size()), Value.begin());
}

void EncodeWindows(std::string_view Text, TValue& Value) {
    for (size_t at = 0; at < Value.size(); ++at) {
        Value[at] = TTessarinKRV::TimeWindowByte(Text, at / WindowBytes, at % WindowBytes);
    }
}

std::string DecodeWindows(const TValue& Value) {
    std::string text;
    for (size_t at = 0; at < Value.size(); at += WindowBytes) {
        text += TTessarinKRV::TimeWindowText(Value[at], Value[at + 1], Value[at + 2]);
    }
    return text;
}

/// The minutes since midnight of "hhmm". No range is enforced: "0075" is 75.
int32_t Minutes(std::string_view Time) {
    const auto hours = ParseWholeNumber(Time.substr(0, 2));
    return hours * 60 + ParseWholeNumber(Time.substr(2, 2));
}

std::string TimeText(int32_t Count) { return DecimalText(Count / 60, 2).append(DecimalText(Count % 60, 2)); }

}  // namespace

void Encode(const TVariableLayout& Variable, std::string_view Text, TTessarinCardImage& Image) {
    auto value = Gather(Variable.Bytes, Image);
    switch (Variable.Form) {
        case DigitPairs: EncodeDigits(Text, 2, value); break;
        case SingleDigits: EncodeDigits(Text, 1, value); break;
        case Nibble: EncodeNibble(Text, Variable.Traits.Bits, value[0]); break;
        case FlagBit: TTessarinKRV::SetFlagBit(value[0], Variable.Traits.Bits, ParseFlag(Text, false)); break;
        case NumberBit: EncodeNumberBit(Text, value[0]); break;
        case DigitAndPair: EncodeDigitAndPair(Text, value); break;
        case ByteValue: value[0] = LowByte(NumberOrZero(Text)); break;
        case WordValue: EncodeWord(Text, value); break;
        case RawSixBytes: EncodeRaw(Text, value); break;
        case TimeWindow:
        case TimeTable: EncodeWindows(Text, value); break;
    }
    Scatter(value, Variable.Bytes, Image);
}

std::string Decode(const TVariableLayout& Variable, const TTessarinCardImage& Image) {
    const auto value = Gather(Variable.Bytes, Image);
    switch (Variable.Form) {
        case DigitPairs:
        case ByteValue: return DecodeDigits(value, 2);
        case SingleDigits: return DecodeDigits(value, 1);
        case Nibble: return DecodeNibble(value[0], Variable.Traits);
        case FlagBit:
        case NumberBit: return TTessarinKRV::FlagBitText(value[0], Variable.Traits.Bits);
        case DigitAndPair: return DecimalText(value[0] & DigitMask).append(DecimalText(value[1], 2));
        case WordValue: return DecimalText(value[0] << 8 | value[1], 3);
        case RawSixBytes: return {value.begin(), value.end()};
        case TimeWindow:
        case TimeTable: return DecodeWindows(value);
    }
    throw std::logic_error("unknown field form");
}

std::string DecodeForRecord(const TVariableLayout& Variable, const TTessarinCardImage& Image) {
    const auto loaded = Gather(Variable.Traits.Loaded, Image);
    return loaded.empty() ? Decode(Variable, Image) : DecodeDigits(loaded, 2);
}

void TTessarinKRV::SetFlagBit(uint8_t& FlagByte, uint8_t Mask, bool Flag) {
    FlagByte = LowByte(Flag ? FlagByte | Mask : FlagByte & ~Mask);
}

std::string TTessarinKRV::FlagBitText(uint8_t FlagByte, uint8_t Mask) { return FlagByte & Mask ? "1" : "0"; }

// A window's bytes are the start's low 8 bits; bits 8 to 11 of the start and of the end; the end's low 8 bits.
uint8_t TTessarinKRV::TimeWindowByte(std::string_view WindowText, size_t Window, size_t BytePart) {
    const auto window = Piece(WindowText, Window * WindowCharacters, WindowCharacters);
    if (window.size() < WindowCharacters) return 0;
    const auto start = Minutes(window.substr(0, 4));
    const auto end = Minutes(window.substr(4, 4));
    return LowByte(std::array{start, (start >> 8 & 0x0F) << 4 | (end >> 8 & 0x0F), end}.at(BytePart));
}

std::string TTessarinKRV::TimeWindowText(uint8_t StartLow, uint8_t HighNibbles, uint8_t EndLow) {
    return TimeText((HighNibbles >> 4) << 8 | StartLow).append(TimeText((HighNibbles & 0x0F) << 8 | EndLow));
}
