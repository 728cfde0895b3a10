// The whole record, to and from the card.
#include "engine/CardLayout.h"
#include "engine/FieldForms.h"
#include "engine/TessarinKRV.h"

namespace {

constexpr size_t RegistrationDigits = 12;

/// A field's text ends at its first NUL, if it has one. Raw bytes are taken whatever they hold.
std::string_view FieldText(const TTessarinCardRecord& Rec, const TVariableLayout& Variable) {
    const std::string_view field(reinterpret_cast<const char*>(&Rec) + Variable.Field.Offset, Variable.Field.Width);
    return Variable.Form == RawSixBytes ? field : field.substr(0, field.find('\0'));
}

/// Cuts the text at the field's width. The NUL after a shorter one is that of the cleared record.
void FillField(TTessarinCardRecord& Rec, TField Field, std::string_view Text) {
    Text.copy(reinterpret_cast<char*>(&Rec) + Field.Offset, Field.Width);
}

}  // namespace

void TTessarinKRV::ClearRecord(TTessarinCardRecord& CardRecord) { CardRecord = {}; }

// The image is complete before the first command, so a text that cannot be encoded leaves the card untouched.
int32_t TTessarinKRV::Save(bool Full, const TTessarinCardRecord& Rec) {
    if (!FPort) return rcNotReady;
    TTessarinCardImage image{};
    for (const auto& variable : CardLayout) {
        if (variable.IsSaved()) Encode(variable, FieldText(Rec, variable), image);
    }
    return WriteImage(Full, image);
}

int32_t TTessarinKRV::Format_Card(std::string_view Text) {
    TTessarinCardRecord record;
    ClearRecord(record);
    Text.copy(record.Matricula, RegistrationDigits);
    return Save(true, record);
}

int32_t TTessarinKRV::Load(TTessarinCardRecord& Buffer) {
    if (!FPort) return rcNotReady;
    ClearRecord(Buffer);
    TTessarinCardImage image{};
    if (const auto code = ReadImage(image); code != rcOk) return code;
    for (const auto& variable : CardLayout) FillField(Buffer, variable.Field, DecodeForRecord(variable, image));
    return rcOk;
}
