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

int32_t TESSARIN_CALL Save(TTessarinCardRecord Rec) {
    return Guarded([&] { return CardEngine->Save(false, Rec); });
}

int32_t TESSARIN_CALL Load(TTessarinCardRecord* Buffer) {
    if (!Buffer) return rcBadArgument;
    return Guarded([&] { return CardEngine->Load(*Buffer); });
}

const char* TESSARIN_CALL GetVariable(int32_t Index, int32_t* ErrorCode) {
    const char* text = "";
    if (!ErrorCode) return text;
    *ErrorCode = Guarded([&] {
        int32_t code = rcOk;
        text = CardEngine->GetVariable(static_cast<TCardVariable>(Index), code);
        return code;
    });
    return text;
}

int32_t TESSARIN_CALL SetVariable(int32_t Index, const char* Value) {
    return Guarded([&] { return CardEngine->SetVariable(static_cast<TCardVariable>(Index), TextOrEmpty(Value)); });
}

int32_t TESSARIN_CALL Matricula(const char* Text) {
    return Guarded([&] { return CardEngine->Matricula(TextOrEmpty(Text)); });
}

int32_t TESSARIN_CALL Format_Card(const char* Text) {
    if (!Text) return rcBadArgument;
    return Guarded([&] { return CardEngine->Format_Card(Text); });
}

int32_t TESSARIN_CALL DesFormat_Card() {
    return Guarded([] { return CardEngine->DesFormat_Card(); });
}

const char* TESSARIN_CALL TessarinGetVersion() { return TESSARIN_VERSION_TEXT; }
