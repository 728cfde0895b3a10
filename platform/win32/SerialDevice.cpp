// A COM port on the Win32 serial API. The driver does the buffering, so no thread is needed.
#include <windows.h>

#include <string>

#include "platform/Machine.h"

namespace {

constexpr DWORD QueueSize = 4096;
constexpr DWORD WriteLimitMs = 1000;  // the longest frame needs 24 ms at 9600 baud
constexpr DWORD ClockTickMs = 16;     // a Sleep may fall short by this much
constexpr DWORD BitsPerByte = 10;     // with the start bit and the stop bit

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
    explicit TWin32SerialDevice(const TLineSettings& Line)
        : FHandle(OpenHandle(Line.ComNumber), CloseHandle), FBaud(static_cast<DWORD>(Line.Baud)) {
        SetupComm(FHandle.get(), QueueSize, QueueSize);  // a recommendation, which a driver may decline
        SetLine(Line);
        SetTimeLimits();
    }

    size_t BytesWaiting() override {
        FWrittenSincePoll = 0;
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
        FWrittenSincePoll += Bytes.size();
        DWORD count = 0;
        if (WriteFile(FHandle.get(), Bytes.data(), Bytes.size(), &count, nullptr) && count == Bytes.size()) return;
        // A command that was reported as failed must not reach the card later.
        DiscardOutput();
        throw EPortFailure("the port cannot be written");
    }

    void DiscardInput() override { Require(PurgeComm(FHandle.get(), PURGE_RXCLEAR), "the port cannot be emptied"); }

    // FlushFileBuffers would not do: it has no time limit, and does not see into a USB adapter's own buffer.
    void Drain() noexcept override {
        if (!AwaitEmptyQueue()) {
            DiscardOutput();
        } else if (FWrittenSincePoll > 0) {
            Sleep(FWrittenSincePoll * BitsPerByte * 1000 / FBaud + ClockTickMs);
        }
    }

private:
    bool AwaitEmptyQueue() {
        for (DWORD waited = 0; waited < WriteLimitMs; waited += ClockTickMs) {
            const auto status = Status();
            if (!status) return false;
            if (status->cbOutQue == 0) return true;
            Sleep(ClockTickMs);
        }
        return false;
    }

    void SetLine(const TLineSettings& Line) {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        Require(GetCommState(FHandle.get(), &dcb), "the device is not a serial port");
        dcb.BaudRate = FBaud;
        dcb.ByteSize = Line.DataBits;
        dcb.Parity = Line.Parity;
        dcb.fParity = Line.Parity != pNone;
        dcb.StopBits = Line.StopBits == 1 ? ONESTOPBIT : TWOSTOPBITS;
        dcb.fOutX = dcb.fInX = Line.SWFlowOptions != swfNone;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fDsrSensitivity = FALSE;
        // Unused, but SetCommState rejects the zeros that some drivers report for them.
        dcb.XonChar = 0x11;
        dcb.XoffChar = 0x13;
        dcb.XonLim = dcb.XoffLim = 1;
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
    DWORD FBaud;
    DWORD FWrittenSincePoll = 0;  // no wait for a reply has followed these bytes, so they may still be on their way
};

}  // namespace

std::unique_ptr<TSerialDevice> OpenSerialDevice(const TLineSettings& Line) {
    return std::make_unique<TWin32SerialDevice>(Line);
}
