#pragma once

#include <chrono>
#include <map>

#include "tests/support/SimulatedCard.h"

using TLines = std::vector<std::string>;

/// What goes wrong with one command.
struct TFault {
    std::optional<TBytes> Instead{};  // the command is not carried out, and these bytes go on the line
    bool Drop = false;
    bool Corrupt = false;
    std::chrono::milliseconds Delay{};
    size_t PromptBytes = 0;  // how much of the reply is not delayed
};

TFault Raw(std::string_view HexLine);
TFault Answered(std::string_view HexData);
inline TFault Refused() { return Answered("4E"); }
inline TFault Dropped() { return {.Drop = true}; }
inline TFault Corrupted() { return {.Corrupt = true}; }
inline TFault Delayed(int Ms) { return {.Delay = std::chrono::milliseconds(Ms)}; }
inline TFault Split(size_t After, int Ms) { return {.Delay = std::chrono::milliseconds(Ms), .PromptBytes = After}; }

/// A serial card reader. It keeps no clock: whoever drives it says what time it is.
class TSimulatedReader {
public:
    using TTime = std::chrono::nanoseconds;

    /// Bytes from the host. At any speed but the reader's own they are noise.
    void Receive(std::span<const uint8_t> Bytes, int32_t LineSpeed, TTime Now);
    /// Takes the bytes that have reached the host by now.
    TBytes Transmit(TTime Now);
    std::optional<TTime> NextTransmission() const;

    TSimulatedCard Card;
    bool CardPresent = true;
    int32_t Baud = 57600;
    bool SpeaksText = false;  // until "we0502" and "x" turn it to frames
    std::string TextLineEnd;
    bool NumbersWithinSector = false;
    TTime Latency{};

    /// What it has heard: a frame as its letter and arguments ("r 05"), a text as "text we0602".
    TLines Commands;
    /// By the command's index in Commands.
    std::map<size_t, TFault> Faults;

private:
    bool TakeCommand(TTime Now);
    void Respond(const TBytes& Command, bool IsFrame, TTime Now);
    TBytes AnswerFrame(const TBytes& Data);
    TBytes AnswerCardCommand(const TBytes& Data);
    std::string AnswerText(const std::string& Text);
    void Restart();

    TBytes FInput;
    std::multimap<TTime, uint8_t> FOutput;
    std::optional<int32_t> FBaudAfterRestart;
    bool FFramesAfterRestart = false;
};
