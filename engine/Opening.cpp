// Opening and closing the reader: the keys, the port and the line speed.
#include <algorithm>
#include <cstdio>

#include "Settings.h"
#include "engine/Conversions.h"
#include "engine/TessarinKRV.h"

namespace {

/// The key is the file's last 12 bytes: its hexadecimal digits, each masked.
std::optional<TCardKey> ReadKeyFile(const std::string& FileName) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(FileName.c_str(), "rb"), std::fclose);
    std::string digits(KeyDigitCount, '\0');
    if (!file || std::fseek(file.get(), -static_cast<long>(digits.size()), SEEK_END) != 0) return std::nullopt;
    if (std::fread(digits.data(), 1, digits.size(), file.get()) != digits.size()) return std::nullopt;

    for (auto& digit : digits) digit = static_cast<char>(digit ^ KeyFileMask);
    return TryParseKey(digits);
}

std::optional<uint8_t> SpeedCodeOf(int32_t LineSpeed) {
    const auto* found = std::ranges::find(LineSpeeds, LineSpeed);
    if (found == LineSpeeds.end()) return std::nullopt;
    return static_cast<uint8_t>(found - LineSpeeds.begin());
}

}  // namespace

// Hosts see the order of these steps: a second call replaces the mode and the keys before it is turned down, and once
// the port component exists, even a failed call needs a Finalize.
int32_t TTessarinKRV::Initialize(std::string_view KeyFile, uint16_t ComPort, int32_t LineSpeed, int32_t ReaderMode) {
    FKeyFileName = KeyFile;
    FReaderMode = ReaderMode;
    if (const auto code = LoadKeys(); code != rcOk) return code;
    if (FPort) return rcAlreadyOpen;

    FPort = std::make_unique<TApdComPort>();
    FPort->SWFlowOptions = swfNone;
    FPort->ComNumber = ComPort;
    if (!SpeedCodeOf(LineSpeed)) return rcBadLineSpeed;
    FPort->Parity = pNone;
    FPort->DataBits = 8;
    FPort->StopBits = 1;

    if (ReaderMode == 0) return AgreeLineSpeed(LineSpeed);
    ReopenPort(LineSpeed);
    return rcOk;
}

int32_t TTessarinKRV::Finalize() {
    if (!FPort) return rcNotReady;
    FPort->PortClose();
    FPort.reset();
    return rcOk;
}

// The card key changes whole, and the list with it: a sector written with a key outside the list is lost for good.
int32_t TTessarinKRV::LoadKeys() {
    const auto key = FKeyFileName.empty() ? FCardKey : ReadKeyFile(FKeyFileName);
    if (!key) return rcBadKeyFile;
    FKeys = {*key, MadKeyA, TransportKey, ZeroKey, FixedKey};
    FKeyIndex = 0;
    FCardKey = *key;
    return rcOk;
}

// The reader keeps the speed it was last given, so that is the likeliest place to find it.
int32_t TTessarinKRV::AgreeLineSpeed(int32_t LineSpeed) {
    if (SetReaderBaud(LineSpeed, LineSpeed)) return rcOk;
    const bool found = std::ranges::any_of(
        LineSpeeds, [&](int32_t Trial) { return Trial != LineSpeed && SetReaderBaud(Trial, LineSpeed); });
    ReopenPort(LineSpeed);
    return found ? rcOk : rcNoReader;
}

bool TTessarinKRV::SetReaderBaud(int32_t TrialSpeed, int32_t TargetSpeed) {
    ReopenPort(TrialSpeed);
    const auto code = SpeedCodeOf(TargetSpeed).value();
    return SetBaudByFrame(code) || SetBaudByText(code);
}

bool TTessarinKRV::SetBaudByFrame(uint8_t SpeedCode) {
    SendFrame(Command(cmdSetBaud, SpeedCode));
    if (const auto reply = ReadReply(); !reply || reply->Data[0] != SpeedCode) return false;
    SendFrame(Command(cmdFinishBaudChange));
    ReadReply();
    return true;
}

bool TTessarinKRV::SetBaudByText(uint8_t SpeedCode) {
    FPort->PortDiscardInput();
    FPort->PortWriteString("we060" + DecimalText(SpeedCode));
    if (ParseWholeNumber(TrimEnd(ReadText(), "\r\n"), -1) != SpeedCode) return false;
    FPort->PortWriteString("we0502");
    FPort->PortWriteString("x");
    FPort->PortClose();
    return true;
}

void TTessarinKRV::ReopenPort(int32_t LineSpeed) {
    FPort->Baud = LineSpeed;
    FPort->PortClose();
    FPort->PortOpenRoutine();
}
