// Between a variable's text and its bytes in a card image.
#pragma once

#include <string>
#include <string_view>

#include "engine/VariableLayout.h"

/// Sets the variable's bits, and no other variable's. What is missing or malformed counts as 0, except that a malformed
/// time window raises EConvertError and leaves the image as it was.
void Encode(const TVariableLayout& Variable, std::string_view Text, TTessarinCardImage& Image);

/// Any bytes have a text, though it may be longer than the variable's field.
std::string Decode(const TVariableLayout& Variable, const TTessarinCardImage& Image);

/// The same, in Load's own reading for the variables that have one.
std::string DecodeForRecord(const TVariableLayout& Variable, const TTessarinCardImage& Image);
