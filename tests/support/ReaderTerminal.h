#pragma once

#include <sys/types.h>

#include "tests/support/SimulatedReader.h"

class TDescriptor {
public:
    explicit TDescriptor(int Number = -1) : FNumber(Number) {}
    TDescriptor(const TDescriptor&) = delete;
    ~TDescriptor() { Reset(); }

    void Reset(int Number = -1);
    operator int() const { return FNumber; }

private:
    int FNumber;
};

/// Puts a simulated reader on a pseudo-terminal, and points $TESSARIN_READER_LINK, which is Wine's COM40, at it.
class TReaderTerminal {
public:
    explicit TReaderTerminal(TSimulatedReader& Reader);

    /// Runs the reader in real time until there is something to read from Descriptor.
    void ServeUntilReadable(int Descriptor);

    /// The line as the host has set it up, such as "57600 8N1". Flow control would be named after that.
    std::string LineSettings() const;
    /// Whether any other program has the line open.
    bool IsOpenElsewhere();
    /// Sends now whatever the reader was still holding back.
    void DeliverLateBytes();
    /// Stops taking the host's bytes, so that its writes block.
    void Jam();
    void Unplug();

private:
    int32_t LineSpeed() const;
    void OpenHostEnd();
    void Exchange();
    void Send(const TBytes& Bytes);

    TSimulatedReader& FReader;
    TDescriptor FReaderEnd;
    TDescriptor FHostEnd;  // held open, or the line would hang up whenever the host closes its port
};

/// A program that talks to the terminal's reader, with its standard input and output on pipes.
class TProgram {
public:
    TProgram(TReaderTerminal& Terminal, TLines Arguments);
    ~TProgram();

    void WriteLine(const std::string& Line);
    /// Serves the reader until the program has written a line; nothing once it has ended.
    std::optional<std::string> ReadLine();
    TLines ReadAllLines();
    /// Ends its input, waits for it and gives its exit status.
    int Finish();

private:
    TReaderTerminal& FTerminal;
    TDescriptor FInput;
    TDescriptor FOutput;
    pid_t FProcess = 0;
};
