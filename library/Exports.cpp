// The functions of Tessarin.h. Each hands its arguments to one operation of the engine.
#include "Tessarin.h"
#include "library/Library.h"
#include "library/Version.h"

std::optional<TTessarinKRV> CardEngine;

namespace {

std::string_view TextOrEmpty(const char* Text) { return Text ? Text : ""; }

/// When the process ends, another DLL may still call from its own detach, after ours has freed the engine. That is
/// turned away without an exception, because our unwind tables are gone by then.
template <typename TOperation>
int32_t WithEngine(TOperation Operation) {
    return CardEngine ? Guarded(Operation) : rcNotReady;
}

}  // namespace

int32_t TESSARIN_CALL Initialize(const char* KeyFile, int32_t ComPort, int32_t LineSpeed, int32_t ReaderMode) {
    return WithEngine([&] {
        return CardEngine->Initialize(TextOrEmpty(KeyFile), static_cast<uint16_t>(ComPort), LineSpeed, ReaderMode);
    });
}

int32_t TESSARIN_CALL Finalize() {
    return WithEngine([] { return CardEngine->Finalize(); });
}

int32_t TESSARIN_CALL SerialNumber(int32_t Reserved, uint32_t* Serial) {
    if (!Serial) return rcBadArgument;
    return WithEngine([&] { return CardEngine->SerialNumber(Reserved, *Serial); });
}

int32_t TESSARIN_CALL Save(TTessarinCardRecord Rec) {
    return WithEngine([&] { return CardEngine->Save(false, Rec); });
}

int32_t TESSARIN_CALL Load(TTessarinCardRecord* Buffer) {
    if (!Buffer) return rcBadArgument;
    return WithEngine([&] { return CardEngine->Load(*Buffer); });
}

const char* TESSARIN_CALL GetVariable(int32_t Index, int32_t* ErrorCode) {
    const char* text = "";
    if (!ErrorCode) return text;
    *ErrorCode = WithEngine([&] {
        int32_t code = rcOk;
        text = CardEngine->GetVariable(static_cast<TCardVariable>(Index), code);
        return code;
    });
    return text;
}

int32_t TESSARIN_CALL SetVariable(int32_t Index, const char* Value) {
    return WithEngine([&] { return CardEngine->SetVariable(static_cast<TCardVariable>(Index), TextOrEmpty(Value)); });
}

int32_t TESSARIN_CALL Matricula(const char* Text) {
    return WithEngine([&] { return CardEngine->Matricula(TextOrEmpty(Text)); });
}

int32_t TESSARIN_CALL Format_Card(const char* Text) {
    if (!Text) return rcBadArgument;
    return WithEngine([&] { return CardEngine->Format_Card(Text); });
}

int32_t TESSARIN_CALL DesFormat_Card() {
    return WithEngine([] { return CardEngine->DesFormat_Card(); });
}

const char* TESSARIN_CALL TessarinGetVersion() { return TESSARIN_VERSION_TEXT; }
