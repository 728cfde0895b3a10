#include "engine/Conversions.h"

#include <algorithm>
#include <charconv>

#include "platform/Machine.h"

namespace {

// The Skip functions take something off the front of Text, and tell whether it was there.

bool Skip(std::string_view& Text, std::string_view Prefix) {
    if (!Text.starts_with(Prefix)) return false;
    Text.remove_prefix(Prefix.size());
    return true;
}

bool SkipOneOf(std::string_view& Text, std::initializer_list<std::string_view> Prefixes) {
    return std::ranges::any_of(Prefixes, [&](auto Prefix) { return Skip(Text, Prefix); });
}

bool SkipAll(std::string_view& Text, std::string_view Characters) {
    const auto count = std::min(Text.find_first_not_of(Characters), Text.size());
    Text.remove_prefix(count);
    return count > 0;
}

/// The value of a text that is digits of the base and nothing else.
std::optional<uint32_t> TryParseDigits(std::string_view Text, int Base) {
    uint32_t value = 0;
    const auto* last = Text.data() + Text.size();
    const auto [end, error] = std::from_chars(Text.data(), last, value, Base);
    if (error != std::errc{} || end != last) return std::nullopt;
    return value;
}

std::optional<int32_t> TryParseWholeNumber(std::string_view Text) {
    SkipAll(Text, " ");
    const bool negative = Text.starts_with('-');
    SkipOneOf(Text, {"+", "-"});
    const bool hexadecimal = SkipOneOf(Text, {"$", "x", "X", "0x", "0X"});

    const auto magnitude = TryParseDigits(Text, hexadecimal ? 16 : 10);
    if (!magnitude) return std::nullopt;
    // A hexadecimal number may fill all 32 bits, and counts in two's complement.
    if (!hexadecimal && *magnitude > uint32_t{INT32_MAX} + (negative ? 1U : 0U)) return std::nullopt;
    return static_cast<int32_t>(negative ? 0U - *magnitude : *magnitude);
}

/// Whether a decimal number differs from zero. Its digits tell, so no exponent is too large or too small.
std::optional<bool> TryParseNonZero(std::string_view Text) {
    constexpr std::string_view digits = "0123456789";
    SkipAll(Text, " ");
    SkipOneOf(Text, {"+", "-"});

    auto mantissa = Text;
    const bool whole = SkipAll(Text, digits);
    const bool fraction = Skip(Text, DecimalSeparator()) && SkipAll(Text, digits);
    if (!whole && !fraction) return std::nullopt;
    mantissa.remove_suffix(Text.size());

    if (SkipOneOf(Text, {"E", "e"})) {
        SkipOneOf(Text, {"+", "-"});
        if (!SkipAll(Text, digits)) return std::nullopt;
    }
    SkipAll(Text, " ");
    if (!Text.empty()) return std::nullopt;
    return mantissa.find_first_of("123456789") != std::string_view::npos;
}

bool SameWord(std::string_view Text, std::string_view Word) {
    const auto lower = [](char Letter) { return 'A' <= Letter && Letter <= 'Z' ? Letter - 'A' + 'a' : Letter; };
    return std::ranges::equal(Text, Word, {}, lower, lower);
}

}  // namespace

int32_t ParseWholeNumber(std::string_view Text) {
    if (const auto number = TryParseWholeNumber(Text)) return *number;
    throw EConvertError(std::string("'").append(Text).append("' is not a valid integer value"));
}

int32_t ParseWholeNumber(std::string_view Text, int32_t Default) { return TryParseWholeNumber(Text).value_or(Default); }

bool ParseFlag(std::string_view Text, bool Default) {
    if (SameWord(Text, "True")) return true;
    if (SameWord(Text, "False")) return false;
    return TryParseNonZero(Text).value_or(Default);
}

std::optional<TCardKey> TryParseKey(std::string_view Text) {
    if (Text.size() != KeyDigitCount) return std::nullopt;
    TCardKey key{};
    for (size_t byte = 0; byte < key.size(); ++byte) {
        const auto value = TryParseDigits(Text.substr(2 * byte, 2), 16);
        if (!value) return std::nullopt;
        key[byte] = static_cast<uint8_t>(*value);
    }
    return key;
}

std::string DecimalText(int64_t Number, size_t MinDigits) {
    auto text = std::to_string(Number);
    const size_t signLength = Number < 0 ? 1 : 0;
    while (text.size() - signLength < MinDigits) text.insert(signLength, 1, '0');
    return text;
}

std::string_view TrimEnd(std::string_view Text, std::string_view Characters) {
    const auto last = Text.find_last_not_of(Characters);
    return Text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}
