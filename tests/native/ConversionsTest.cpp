/*
 * Checks how text becomes a whole number or a flag, by tables of accepted and malformed input. A
 * malformed number raises EConvertError or yields the caller's default, and a malformed flag
 * yields the default.
 */
#include "engine/Conversions.h"

#include "tests/native/SimulatedMachine.h"

namespace {

TEST(Conversions, WholeNumbers) {
    // Hexadecimal digits fill 32 bits and are then read as signed, so $FFFFFFFF is -1 and its
    // negation 1. Decimal numbers have to fit the signed range.
    for (const auto& [text, number] : std::vector<std::pair<const char*, int32_t>>{
             {"0", 0},
             {"  +007", 7},
             {"-12", -12},
             {"2147483647", INT32_MAX},
             {"-2147483648", INT32_MIN},
             {"$1f", 31},
             {"xA", 10},
             {"XA", 10},
             {"0x0000000010", 16},
             {"-0X10", -16},
             {"$FFFFFFFF", -1},
             {"-$FFFFFFFF", 1},
             {"-$80000000", INT32_MIN},
         }) {
        EXPECT_EQ(ParseWholeNumber(text), number) << text;
    }
}

TEST(Conversions, MalformedWholeNumbers) {
    // Blanks may only lead, and a sign must stand before the prefix. 4294967297 would come out as
    // 1 if it were cut to 32 bits.
    for (const std::string text : {"", "  ", "-", "$", "0x", "1 ", "\t1", "- 1", "+-1", "$-1", "$0x1", "00x1", "1A",
                                   "1.0", "2147483648", "-2147483649", "4294967297", "$100000000"}) {
        EXPECT_EQ(ParseWholeNumber(text, 99), 99) << text;
        EXPECT_THAT([&] { ParseWholeNumber(text); },
                    testing::ThrowsMessage<EConvertError>("'" + text + "' is not a valid integer value"));
    }
}

TEST(Conversions, Flags) {
    // With a comma as separator "1.5" is malformed and falls back to the default.
    Machine.DecimalSeparator = ",";
    // Whether a number is zero is judged beyond the range of the usual types: +1e-999 is too small
    // for a double and still counts as true.
    for (const auto* text : {"1", " -2 ", "0,001", ",5", "5,", "+1e-999", "99999999999999999999", "True", "tRUE"}) {
        EXPECT_TRUE(ParseFlag(text, false)) << text;
    }
    for (const auto* text : {"0", " -0,00 ", "0E+15", "False", "FALSE"}) EXPECT_FALSE(ParseFlag(text, true)) << text;
    // Each text is tried with both defaults, since one alone could not tell a fallback from a
    // parsed value. Blanks may surround a number but not a word, hence "True " is here.
    for (const auto* text : {"", " ", ",", "-", "1.5", "1e", "e1", "1 1", "$1", "True ", "yes"}) {
        EXPECT_TRUE(ParseFlag(text, true)) << text;
        EXPECT_FALSE(ParseFlag(text, false)) << text;
    }
}

}  // namespace
