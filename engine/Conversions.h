// Between texts and numbers. Cards in use were written by these very rules, odd corners included.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/TessarinConst.h"

/// A text does not hold what it was expected to.
struct EConvertError : std::runtime_error {
    using runtime_error::runtime_error;
};

/// Leading blanks, an optional sign, then decimal digits, or hexadecimal ones after "$", "x" or "0x". Nothing may
/// follow, not even a blank. Raises EConvertError for any other text, and for a number that does not fit 32 bits.
int32_t ParseWholeNumber(std::string_view Text);

/// The same, but a malformed text gives Default.
int32_t ParseWholeNumber(std::string_view Text, int32_t Default);

/// A decimal number, with the user's decimal separator, is true unless it is zero. "True" and "False" in any case are
/// what they say. Anything else gives Default.
bool ParseFlag(std::string_view Text, bool Default);

inline constexpr size_t KeyDigitCount = 2 * sizeof(TCardKey);

/// The key that exactly twelve hexadecimal digits spell.
std::optional<TCardKey> TryParseKey(std::string_view Text);

/// Zero-filled to MinDigits, and never cut.
std::string DecimalText(int64_t Number, size_t MinDigits = 1);

/// Text without any of Characters at its end.
std::string_view TrimEnd(std::string_view Text, std::string_view Characters);
