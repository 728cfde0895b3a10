// These texts come from another machine, and may hold anything.
#include "library/Requests.h"

#include "library/Library.h"

namespace {

/// Takes the text before the first Separator off the front of Text. Without a Separator that is empty, and Text stays.
std::string_view TakeField(std::string_view& Text, char Separator) {
    const auto end = Text.find(Separator);
    if (end == std::string_view::npos) return {};
    const auto field = Text.substr(0, end);
    Text.remove_prefix(end + 1);
    return field;
}

std::string Reply(int32_t Code, std::string_view Value = {}) {
    return Code == rcOk ? std::string("OK").append(Value) : ErrorReply(Code);
}

/// The exports take an index's low 8 bits, so 256 would be variable 0. It becomes one that they refuse instead.
int32_t ParseIndex(std::string_view Text) {
    constexpr int32_t noVariable = 255;
    const auto index = ParseWholeNumber(Text, noVariable);
    return 0 <= index && index < noVariable ? index : noVariable;
}

// Everything is read before the key is stored: only Initialize puts it in the key list, and a sector written with a key
// outside the list is lost.
std::string AnswerInitialize(std::string_view Arguments) {
    const auto keyField = TakeField(Arguments, ',');
    if (keyField.size() != KeyDigitCount) return "ERR_01";
    const auto key = TryParseKey(keyField);
    if (!key) return ErrorReply(rcBadArgument);
    const auto port = ParseWholeNumber(TakeField(Arguments, ','));
    const auto lineSpeed = ParseWholeNumber(TakeField(Arguments, ','));
    const auto readerMode = ParseWholeNumber(Arguments);

    CardEngine->FCardKey = *key;
    return Reply(Initialize("", port, lineSpeed, readerMode));
}

std::string AnswerSerialNumber() {
    uint32_t serial = 0;
    const auto code = SerialNumber(1, &serial);
    return Reply(code, DecimalText(serial));
}

std::string AnswerGetVariable(std::string_view Arguments) {
    int32_t code = rcOk;
    const auto* text = GetVariable(ParseIndex(Arguments), &code);
    return Reply(code, text);
}

std::string AnswerSetVariable(std::string_view Arguments) {
    const auto index = ParseIndex(TakeField(Arguments, ','));
    const std::string value(Arguments);
    return Reply(SetVariable(index, value.c_str()), value);
}

std::string CarryOut(std::string_view Request) {
    const auto word = TakeField(Request, ':');
    const std::string arguments(Request);
    if (word == "INITIALIZE") return AnswerInitialize(arguments);
    if (word == "FINALIZE") return Reply(Finalize());
    if (word == "SERIALNUMBER") return AnswerSerialNumber();
    if (word == "GETVARIABLE") return AnswerGetVariable(arguments);
    if (word == "SETVARIABLE") return AnswerSetVariable(arguments);
    if (word == "FORMAT") return Reply(Format_Card(arguments.c_str()));
    if (word == "UNFORMAT") return Reply(DesFormat_Card());
    if (word == "MATRICULA") return Reply(Matricula(arguments.c_str()));
    return ErrorReply(rcBadArgument);
}

}  // namespace

std::string Answer(std::string_view Request) {
    std::string reply;
    const auto code = Guarded([&] {
        reply = CarryOut(Request);
        return rcOk;
    });
    return code == rcOk ? reply : ErrorReply(code);
}

std::string ErrorReply(int32_t Code) { return std::string("ERR_").append(DecimalText(Code)); }
