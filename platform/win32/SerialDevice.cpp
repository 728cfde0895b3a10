// A COM port on the Win32 serial API. The driver does the buffering, so no thread is needed.
#include <windows.h>

#include <string>

#include "platform/Machine.h"

namespace {

constexpr DWORD QueueSize = 4096;
constexpr DWORD WriteLimitMs = 1000;  // the longest frame needs 24 ms at 9600 baud
constexpr DWORD DrainStepMs = 5;

void Require(bool Succeeded, const char* Failure) {
    if (!Succeeded) throw EPortFailure(Failure);
}

HANDLE OpenHandle(uint16_t ComNumber) {
    // Ports above COM9 are found only through the device namespace.
    const auto name = R"(\\.\COM)" + std::to_string(ComNumber);
    HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: throw EBadId();
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: throw EAlreadyOpen();
        default: throw EPortFailure("the port cannot be opened");
    }
}

class TWin32SerialDevice final : public TSerialDevice {
public:
    explicit TWin32SerialDevice(const TLineSettings& Line) : FHandle(OpenHandle(Line.ComNumber), CloseHandle) {
        SetupComm(FHandle.get(), QueueSize, QueueSize);  // a recommendation, which a driver may decline
        SetLine(Line);
        SetTimeLimits();
    }

    size_t BytesWaiting() override {
        const auto status = Status();
        Require(status.has_value(), "the port does not respond");
        return status->cbInQue;
    }

    void Read(std::span<uint8_t> Bytes) override {
        DWORD count = 0;
        const bool read = ReadFile(FHandle.get(), Bytes.data(), Bytes.size(), &count, nullptr);
        Require(read && count == Bytes.size(), "the port cannot be read");
    }

    void Write(std::span<const uint8_t> Bytes) override {
        DWORD count = 0;
        if (WriteFile(FHandle.get(), Bytes.data(), Bytes.size(), &count, nullptr) && count == Bytes.size()) return;
        // A command that was reported as failed must not reach the card later.
        DiscardOutput();
        throw EPortFailure("the port cannot be written");
    }

    void DiscardInput() override { Require(PurgeComm(FHandle.get(), PURGE_RXCLEAR), "the port cannot be emptied"); }

    // FlushFileBuffers knows no time limit, so it is trusted only with what has already left the driver's queue.
    void Drain() noexcept override {
        for (DWORD waited = 0; waited < WriteLimitMs; waited += DrainStepMs) {
            const auto status = Status();
            if (!status) break;
            if (status->cbOutQue == 0) {
                FlushFileBuffers(FHandle.get());
                return;
            }
            Sleep(DrainStepMs);
        }
        DiscardOutput();
    }

private:
    void SetLine(const TLineSettings& Line) {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        Require(GetCommState(FHandle.get(), &dcb), "the device is not a serial port");
        dcb.BaudRate = static_cast<DWORD>(Line.Baud);
        dcb.ByteSize = Line.DataBits;
        dcb.Parity = Line.Parity;
        dcb.fParity = Line.Parity != pNone;
        dcb.StopBits = Line.StopBits == 1 ? ONESTOPBIT : TWOSTOPBITS;
        dcb.fOutX = dcb.fInX = Line.SWFlowOptions != swfNone;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fDsrSensitivity = FALSE;
        // Frames are binary: the driver must pass every byte as it is, whatever the port's last user had set.
        dcb.fBinary = TRUE;
        dcb.fNull = dcb.fErrorChar = dcb.fAbortOnError = FALSE;
        Require(SetCommState(FHandle.get(), &dcb), "the port refuses its settings");
    }

    void SetTimeLimits() {
        COMMTIMEOUTS limits{};
        limits.ReadIntervalTimeout = MAXDWORD;  // a read returns at once with what is there
        limits.WriteTotalTimeoutConstant = WriteLimitMs;
        Require(SetCommTimeouts(FHandle.get(), &limits), "the port refuses its time limits");
    }

    std::optional<COMSTAT> Status() {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(FHandle.get(), &errors, &status)) return std::nullopt;
        return status;
    }

    void DiscardOutput() { PurgeComm(FHandle.get(), PURGE_TXABORT | PURGE_TXCLEAR); }

    std::unique_ptr<void, decltype(&CloseHandle)> FHandle;
};

}  // namespace

std::unique_ptr<TSerialDevice> OpenSerialDevice(const TLineSettings& Line) {
    return std::make_unique<TWin32SerialDevice>(Line);
}
