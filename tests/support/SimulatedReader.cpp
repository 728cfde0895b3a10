#include "tests/support/SimulatedReader.h"

namespace {

constexpr std::array<int32_t, 4> Speeds{9600, 19200, 38400, 57600};

TBytes Framed(const TBytes& Data, uint8_t Address = 0) {
    TBytes frame{0x02, Address, static_cast<uint8_t>(Data.size())};
    uint8_t check = frame[1] ^ frame[2];
    for (const auto byte : Data) {
        frame.push_back(byte);
        check ^= byte;
    }
    frame.push_back(check);
    frame.push_back(0x03);
    return frame;
}

std::string Described(const TBytes& Data) {
    const std::string letter(1, static_cast<char>(Data[0]));
    return Data.size() == 1 ? letter : letter + " " + Hex(std::span(Data).subspan(1));
}

TBytes BytesOf(const std::string& Text) { return {Text.begin(), Text.end()}; }

}  // namespace

TFault Raw(std::string_view HexLine) { return {.Instead = FromHex(HexLine)}; }

TFault Answered(std::string_view HexData) { return {.Instead = Framed(FromHex(HexData))}; }

void TSimulatedReader::Receive(std::span<const uint8_t> Bytes, int32_t LineSpeed, TTime Now) {
    if (LineSpeed != Baud) return;
    FInput.insert(FInput.end(), Bytes.begin(), Bytes.end());
    while (TakeCommand(Now)) {
    }
}

TBytes TSimulatedReader::Transmit(TTime Now) {
    TBytes bytes;
    for (auto next = FOutput.begin(); next != FOutput.end() && next->first <= Now; next = FOutput.erase(next)) {
        bytes.push_back(next->second);
    }
    return bytes;
}

std::optional<TSimulatedReader::TTime> TSimulatedReader::NextTransmission() const {
    if (FOutput.empty()) return std::nullopt;
    return FOutput.begin()->first;
}

bool TSimulatedReader::TakeCommand(TTime Now) {
    if (FInput.empty()) return false;
    const bool isFrame = FInput[0] == 0x02;
    if (isFrame && FInput.size() < 3) return false;
    const ptrdiff_t textLength = FInput[0] == 'w' ? 6 : 1;
    const ptrdiff_t length = isFrame ? FInput[2] + 5 : textLength;
    if (std::ssize(FInput) < length) return false;

    const TBytes line(FInput.begin(), FInput.begin() + length);
    FInput.erase(FInput.begin(), FInput.begin() + length);
    if (!isFrame) {
        Respond(line, false, Now);
    } else if (const TBytes data(line.begin() + 3, line.end() - 2); !data.empty() && line == Framed(data, 0x01)) {
        Respond(data, true, Now);
    }
    return true;
}

void TSimulatedReader::Respond(const TBytes& Command, bool IsFrame, TTime Now) {
    const std::string text(Command.begin(), Command.end());
    const auto& fault = Faults[Commands.size()];
    Commands.push_back(IsFrame ? Described(Command) : "text " + text);

    TBytes reply;
    if (fault.Instead) {
        reply = *fault.Instead;
    } else if (IsFrame != SpeaksText) {
        reply = IsFrame ? Framed(AnswerFrame(Command)) : BytesOf(AnswerText(text));
    }
    if (fault.Drop || reply.empty()) return;
    if (fault.Corrupt) reply[reply.size() / 2] ^= 0x10;
    for (size_t at = 0; at < reply.size(); ++at) {
        FOutput.emplace(Now + Latency + (at < fault.PromptBytes ? TTime{} : fault.Delay), reply[at]);
    }
}

TBytes TSimulatedReader::AnswerFrame(const TBytes& Data) {
    if (Data.size() == 4 && Described(Data).starts_with("w 65 06")) {
        FBaudAfterRestart = Speeds.at(Data[3]);
        return {Data[3]};
    }
    if (Described(Data) == "x") {
        Restart();
        return {'x'};
    }
    return CardPresent ? AnswerCardCommand(Data) : TBytes{'N'};
}

TBytes TSimulatedReader::AnswerCardCommand(const TBytes& Data) {
    const auto is = [&](uint8_t Letter, size_t Size) { return Data[0] == Letter && Data.size() == Size; };
    if (is('s', 1)) return Card.Select();
    if (is('l', 9) && Data[2] == 0xAA) return {Card.Login(Data[1], std::span(Data).subspan(3))};
    if (!is('r', 2) && !is('w', 18)) return {'?'};

    const size_t block = Data[1] + (NumbersWithinSector ? 4 * Card.OpenedSector() : 0);
    if (Data[0] == 'r') return Card.Read(block).value_or(TBytes{'N'});
    const TBytes written(Data.begin() + 2, Data.end());
    return Card.Write(block, written) ? written : TBytes{'N'};
}

std::string TSimulatedReader::AnswerText(const std::string& Text) {
    if (Text.starts_with("we060")) {
        FBaudAfterRestart = Speeds.at(std::stoul(Text.substr(5)));
        return Text.substr(5) + TextLineEnd;
    }
    if (Text == "we0502") FFramesAfterRestart = true;
    if (Text == "x") Restart();
    return "";
}

void TSimulatedReader::Restart() {
    Baud = FBaudAfterRestart.value_or(Baud);
    if (FFramesAfterRestart) SpeaksText = false;
}
