// Commands and replies on the line: 02, address, length, data, block check, 03.
#include <algorithm>
#include <functional>
#include <numeric>

#include "engine/TessarinKRV.h"

using namespace std::chrono_literals;

namespace {

constexpr size_t AddressOffset = 1;
constexpr size_t LenOffset = 2;
constexpr size_t DataOffset = 3;

constexpr int PollCount = 20;
constexpr auto PollPause = 25ms;

uint8_t BlockCheck(uint8_t Address, std::span<const uint8_t> Data) {
    return std::accumulate(Data.begin(), Data.end(), static_cast<uint8_t>(Address ^ Data.size()), std::bit_xor<>());
}

/// Polls until Done says so, or gives up after half a second.
template <typename TPoll>
void PollUntil(TPoll Done) {
    for (int poll = 0; poll < PollCount && !Done(); ++poll) Pause(PollPause);
}

}  // namespace

TTessarinFrame TTessarinKRV::BuildFrame(std::span<const uint8_t> Data) {
    return {.Stx = FrameStart,
            .Address = ReaderAddress,
            .Len = static_cast<uint8_t>(Data.size()),
            .Data = {Data.begin(), Data.end()},
            .Bcc = BlockCheck(ReaderAddress, Data),
            .Etx = FrameEnd};
}

void TTessarinKRV::SendFrame(std::span<const uint8_t> Data) {
    const auto frame = BuildFrame(Data);
    std::vector<uint8_t> line{frame.Stx, frame.Address, frame.Len};
    for (const auto byte : frame.Data) line.push_back(byte);
    line.push_back(frame.Bcc);
    line.push_back(frame.Etx);

    // Replies do not name their command, so a late one would pass for the answer to this.
    FPort->PortDiscardInput();
    FPort->PortWriteBlock(line);
}

// A reply may come from any address, and whatever follows its end byte is ignored.
TTessarinKRV::TFrameCheck TTessarinKRV::CheckFrame(std::span<const uint8_t> Received) {
    using enum TFrameCheck;
    if (Received.empty()) return CutShort;
    if (Received.front() != FrameStart) return Invalid;

    if (Received.size() <= LenOffset) return CutShort;
    const size_t len = Received[LenOffset];
    if (len > BlockSize) return Invalid;

    const size_t bccOffset = DataOffset + len;
    if (Received.size() <= bccOffset) return CutShort;
    if (Received[bccOffset] != BlockCheck(Received[AddressOffset], Received.subspan(DataOffset, len))) return Invalid;

    const size_t endOffset = bccOffset + 1;
    if (Received.size() <= endOffset) return CutShort;
    return Received[endOffset] == FrameEnd ? Valid : Invalid;
}

// A block's reply takes 22 ms at 9600 baud, so a poll may well fall in the middle of it.
std::optional<TReply> TTessarinKRV::ReadReply() {
    std::vector<uint8_t> received;
    auto check = TFrameCheck::CutShort;
    PollUntil([&] {
        const size_t waiting = FPort->PortBytesWaiting();
        received.resize(received.size() + waiting);
        FPort->PortReadBlock(std::span(received).last(waiting));
        check = CheckFrame(received);
        return check != TFrameCheck::CutShort;
    });
    if (check != TFrameCheck::Valid) return std::nullopt;

    TReply reply{.Len = received[LenOffset]};
    std::copy_n(&received[DataOffset], reply.Len, reply.Data.begin());
    return reply;
}

std::string TTessarinKRV::ReadText() {
    std::string text;
    PollUntil([&] {
        for (auto waiting = FPort->PortBytesWaiting(); waiting > 0; --waiting) text += FPort->PortReadChar();
        return !text.empty();
    });
    return text;
}
