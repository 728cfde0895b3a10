#pragma once

#include <gmock/gmock.h>

#include <functional>

#include "library/Library.h"
#include "tests/support/SimulatedReader.h"

/// platform/Machine.h for the native tests: the reader is on COM3, and time passes only in Pause.
struct TSimulatedMachine {
    TSimulatedReader Reader;
    TSimulatedReader::TTime Now{};

    std::optional<uint16_t> UsersChoice;
    std::function<void()> DuringDialog = [] {};
    std::string DecimalSeparator = ".";
    /// Runs before every operation on the port, and may raise.
    std::function<void()> PortTrouble = [] {};

    /// Everything in order: "ask", "open COM3 9600", "drain", "close", "pause 25", and the commands the reader heard.
    TLines Trace;
    /// Each write to the port, in hexadecimal.
    TLines Writes;
};

extern TSimulatedMachine Machine;

// Keys, as they stand in the reader's commands.
inline const std::string CardKey = "C0 FF EE 12 34 56";
inline const std::string MadKey = "A0 A1 A2 A3 A4 A5";
inline const std::string FactoryKey = "FF FF FF FF FF FF";

inline std::string LoginTo(size_t Sector, const std::string& Key = CardKey) {
    return "l " + Hex(Sector) + " AA " + Key;
}

/// The library just loaded, and a card with the card key on the reader.
class TLibraryTest : public testing::Test {
protected:
    TLibraryTest() { Reload(); }
    ~TLibraryTest() override { CardEngine.reset(); }

    static void Reload();
    /// Starts afresh with the reader open, the card key loaded and nothing traced.
    static void OpenReader(int32_t LineSpeed = 57600, int32_t ReaderMode = 0);
    /// Forgets the trace and the faults, so that the next command is number 0.
    static void Forget();
    static std::chrono::milliseconds::rep ElapsedMs();

    TSimulatedReader& Reader = Machine.Reader;
    TSimulatedCard& Card = Reader.Card;
    TLines& Trace = Machine.Trace;
};

/// "C0FFEE123456" under the default mask, 5A.
inline const std::string MaskedCardKey = "\x19\x6A\x1C\x1C\x1F\x1F\x6B\x68\x69\x6E\x6F\x6C";

inline void Append(TLines& Lines, const TLines& More) { Lines.insert(Lines.end(), More.begin(), More.end()); }

/// The steps with each block write cut down to its letter and block number.
inline TLines WithoutBlockData(TLines Steps) {
    for (auto& step : Steps) {
        if (step.starts_with("w ")) step.resize(4);
    }
    return Steps;
}
