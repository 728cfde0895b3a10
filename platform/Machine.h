// All that the library asks of the machine. The DLL links the Win32 form in win32/; the native tests link a simulated
// reader with a virtual clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

/// Anything that goes wrong with a serial port.
struct EPortFailure : std::runtime_error {
    using runtime_error::runtime_error;
};

struct EBadId : EPortFailure {
    EBadId() : EPortFailure("the port does not exist") {}
};

struct EAlreadyOpen : EPortFailure {
    EAlreadyOpen() : EPortFailure("the port is in use") {}
};

enum TParity : uint8_t { pNone };
enum TSWFlowOptions : uint8_t { swfNone };

struct TLineSettings {
    uint16_t ComNumber = 0;
    int32_t Baud = 9600;
    TParity Parity = pNone;
    uint8_t DataBits = 8;
    uint8_t StopBits = 1;
    TSWFlowOptions SWFlowOptions = swfNone;
};

/// An open serial line, closed at once by its destructor. No operation waits without limit; a device that is gone
/// raises EPortFailure.
class TSerialDevice {
public:
    virtual ~TSerialDevice() = default;

    virtual size_t BytesWaiting() = 0;
    /// Fills Bytes from what is waiting, and fails if that is too little.
    virtual void Read(std::span<uint8_t> Bytes) = 0;
    virtual void Write(std::span<const uint8_t> Bytes) = 0;
    virtual void DiscardInput() = 0;
    /// Lets the written bytes leave, if they can.
    virtual void Drain() noexcept = 0;
};

/// Opens the line with DTR and RTS raised and no hardware flow control.
std::unique_ptr<TSerialDevice> OpenSerialDevice(const TLineSettings& Line);

/// Asks the user for one of the machine's COM ports; nothing if they cancel or cannot be asked.
std::optional<uint16_t> ChoosePort() noexcept;

void Pause(std::chrono::milliseconds Duration);

/// The decimal separator of the user's locale.
std::string DecimalSeparator();
