#include "platform/AdPort.h"

void TApdComPort::PortOpenRoutine() {
    if (FDevice) return;
    if (ComNumber == 0) AskForPort();
    FDevice = OpenSerialDevice(*this);
    // Some drivers hand over what arrived while the port was closed.
    FDevice->DiscardInput();
}

void TApdComPort::AskForPort() {
    RefuseWhileAsking();
    FAsking = true;
    const auto choice = ChoosePort();
    FAsking = false;
    if (!choice) throw ENoPortSelected();
    ComNumber = *choice;
}

// The dialog runs the host's message loop, so a timer of the host can call the library while it is up. Such a call must
// neither open a second dialog nor free the component under the first.
void TApdComPort::RefuseWhileAsking() const {
    if (FAsking) throw ENoPortSelected();
}

void TApdComPort::PortClose() {
    RefuseWhileAsking();
    if (FDevice) FDevice->Drain();
    FDevice.reset();
}

size_t TApdComPort::PortBytesWaiting() { return FDevice ? FDevice->BytesWaiting() : 0; }

void TApdComPort::PortReadBlock(std::span<uint8_t> Bytes) {
    if (Bytes.empty()) return;
    if (!FDevice) throw EPortFailure("the port is closed");
    FDevice->Read(Bytes);
}

char TApdComPort::PortReadChar() {
    uint8_t byte = 0;
    PortReadBlock({&byte, 1});
    return static_cast<char>(byte);
}

void TApdComPort::PortDiscardInput() {
    if (FDevice) FDevice->DiscardInput();
}

void TApdComPort::PortWriteBlock(std::span<const uint8_t> Bytes) {
    PortOpenRoutine();
    FDevice->Write(Bytes);
}

void TApdComPort::PortWriteString(std::string_view Text) {
    PortWriteBlock({reinterpret_cast<const uint8_t*>(Text.data()), Text.size()});
}
