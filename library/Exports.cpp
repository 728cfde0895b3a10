// The functions of Tessarin.h. Each hands its arguments to one operation of the engine.
#include "Tessarin.h"
#include "library/Library.h"
#include "library/Version.h"

std::optional<TTessarinKRV> CardEngine;

namespace {

std::string_view TextOrEmpty(const char* Text) { return Text ? Text : ""; }

}  // namespace

int32_t TESSARIN_CALL Initialize(const char* KeyFile, int32_t ComPort, int32_t LineSpeed, int32_t ReaderMode) {
    return Guarded([&] {
        return CardEngine->Initialize(TextOrEmpty(KeyFile), static_cast<uint16_t>(ComPort), LineSpeed, ReaderMode);
    });
}

int32_t TESSARIN_CALL Finalize() {
    return Guarded([] { return CardEngine->Finalize(); });
}

int32_t TESSARIN_CALL SerialNumber(int32_t Reserved, uint32_t* Serial) {
    if (!Serial) return rcBadArgument;
    return Guarded([&] { return CardEngine->SerialNumber(Reserved, *Serial); });
}

int32_t TESSARIN_CALL DesFormat_Card() {
    return Guarded([] { return CardEngine->DesFormat_Card(); });
}

const char* TESSARIN_CALL TessarinGetVersion() { return TESSARIN_VERSION_TEXT; }
