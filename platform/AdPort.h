#pragma once

#include <string_view>

#include "platform/Machine.h"

struct ENoPortSelected : EPortFailure {
    ENoPortSelected() : EPortFailure("no port was selected") {}
};

/// The serial port component. Its settings take effect when the port is next opened, and a write opens a closed port.
/// Destroying it closes the port without waiting, which is all that is safe while the library is being unloaded.
class TApdComPort : public TLineSettings {
public:
    /// With ComNumber 0 the user is asked for a port first, and the choice becomes ComNumber.
    void PortOpenRoutine();
    /// Lets the written bytes leave, then closes the port. Does nothing to a closed one.
    void PortClose();

    /// 0 while the port is closed.
    size_t PortBytesWaiting();
    void PortReadBlock(std::span<uint8_t> Bytes);
    char PortReadChar();
    void PortDiscardInput();

    void PortWriteBlock(std::span<const uint8_t> Bytes);
    void PortWriteString(std::string_view Text);

private:
    void AskForPort();
    void RefuseWhileAsking() const;

    bool FAsking = false;
    std::unique_ptr<TSerialDevice> FDevice;  // null while the port is closed
};
