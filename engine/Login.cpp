// Selecting the card and logging in to a sector, with which every card operation begins.
#include "engine/TessarinKRV.h"

namespace {

/// The answer "N", read as a serial number.
constexpr uint32_t NoCardAnswer = 'N';

}  // namespace

int32_t TTessarinKRV::SerialNumber(int32_t /*Reserved*/, uint32_t& Serial) {
    Serial = 0;
    if (!FPort) return rcNotReady;
    SendFrame(Command(cmdSerialNumber));
    const auto reply = ReadReply();
    if (!reply) return rcNoReader;

    uint32_t answer = 0;
    for (size_t byte = 0; byte < sizeof answer; ++byte) answer |= uint32_t{reply->Data[byte]} << (8 * byte);
    if (answer == NoCardAnswer) return rcNoCard;
    Serial = answer;
    return rcOk;
}

int32_t TTessarinKRV::SelectCard() {
    uint32_t serial = 0;
    return SerialNumber(0, serial);
}

int32_t TTessarinKRV::OpenSector(size_t Sector) {
    if (const auto code = SelectCard(); code != rcOk) return code;
    const auto code = Login(Sector);
    return code == rcLoginOk ? rcOk : code;
}

int32_t TTessarinKRV::Login(size_t Sector) {
    const size_t remembered = FKeyIndex;
    auto code = TryKey(Sector, remembered);
    for (size_t index = 0; index < FKeys.size() && code != rcLoginOk; ++index) {
        if (index == remembered) continue;
        // A card that has refused a key stays silent until it is selected again. If it is gone, the login says so.
        SelectCard();
        code = TryKey(Sector, index);
    }
    return code;
}

int32_t TTessarinKRV::TryKey(size_t Sector, size_t KeyIndex) {
    SendFrame(Command(cmdLogin, static_cast<uint8_t>(Sector), LoginKeySelector, FKeys[KeyIndex]));
    const auto reply = ReadReply();
    if (!reply) return rcNoReply;
    switch (reply->Data[0]) {
        case 'L': FKeyIndex = KeyIndex; return rcLoginOk;
        case 'N': return rcNoCard;
        case 'F': return rcLoginFailed;
        case 'E': return rcLoginError;
        default: return rcLoginUnknown;
    }
}
