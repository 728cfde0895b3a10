// One card with a value in every variable, stated as bytes and as texts without the help of the library's layout table.
// Its registration number begins with 78, so block 1 begins with the letter of a refusal.
#pragma once

#include "tests/support/SimulatedCard.h"

struct TSampleVariable {
    size_t Offset, Width;        // its field in the record
    std::vector<size_t> Blocks;  // what GetVariable reads and SetVariable rewrites
    std::string Text;            // as GetVariable gives it
    std::string Loaded{};        // what Load gives, where that has a reading of its own
};

extern const std::array<TSampleVariable, 84> SampleVariables;

/// Key A of every sector is C0 FF EE 12 34 56.
TSimulatedCard SampleCard();

/// The 1581 bytes that the sample card loads as.
TBytes SampleRecord();
