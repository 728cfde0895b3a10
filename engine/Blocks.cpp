// Moving card data: one block, the whole card, and the card reset.
#include <algorithm>

#include "engine/TessarinKRV.h"

using namespace std::chrono_literals;

namespace {

// The time that the reader is given between a block command and the first poll for its reply.
constexpr auto BlockReadPause = 50ms;
auto ImageReadPause(const TApdComPort& Port) { return Port.Baud == 57600 ? 25ms : 50ms; }
auto WritePause(const TApdComPort& Port) { return Port.Baud == 57600 ? 40ms : 80ms; }

// Mode 0 numbers blocks over the whole card and mode 1 within their sector. The two rules part in higher modes.
uint8_t SingleBlockNumber(size_t Block, int32_t ReaderMode) {
    return static_cast<uint8_t>(Block - BlocksPerSector * SectorOf(Block) * static_cast<uint8_t>(ReaderMode));
}
uint8_t ImageBlockNumber(size_t Block, int32_t ReaderMode) {
    return static_cast<uint8_t>(ReaderMode == 0 ? Block : Block % BlocksPerSector);
}

/// What is sent for a block. A trailer always gets a key and sound access bytes, or its sector would be lost.
TCardBlock Keyed(size_t Block, TCardBlock BlockData, const TCardKey& Key) {
    if (IsTrailer(Block)) std::ranges::copy(TrailerAccessBytes, std::ranges::copy(Key, BlockData.begin()).out);
    return BlockData;
}

/// Calls Transfer for each usable block of the sector, until one fails.
/// The trailer goes last: writing it changes the key that the sector opens with.
template <typename TTransfer>
bool TransferBlocks(size_t Sector, TTransfer Transfer) {
    for (auto block = std::max(Sector * BlocksPerSector, FirstUsableBlock); SectorOf(block) == Sector; ++block) {
        if (!Transfer(block)) return false;
    }
    return true;
}

}  // namespace

// A block may begin with the letter of a refusal, so it is the length that tells the two apart.
bool TTessarinKRV::ReadCommand(uint8_t BlockNumber, TCardBlock& BlockData, std::chrono::milliseconds Wait) {
    SendFrame(Command(cmdReadBlock, BlockNumber));
    Pause(Wait);
    const auto reply = ReadReply();
    if (!reply || reply->Len != BlockSize) return false;
    BlockData = reply->Data;
    return true;
}

// A reader may confirm a write by repeating the block, whatever that begins with.
bool TTessarinKRV::WriteCommand(uint8_t BlockNumber, const TCardBlock& BlockData, std::chrono::milliseconds Wait) {
    SendFrame(Command(cmdWriteBlock, BlockNumber, BlockData));
    Pause(Wait);
    const auto reply = ReadReply();
    return reply && (reply->Len == BlockSize || reply->Data[0] != 'N');
}

int32_t TTessarinKRV::ReadBlock(size_t Block, TCardBlock& BlockData) {
    if (const auto code = OpenSector(SectorOf(Block)); code != rcOk) return code;
    return ReadCommand(SingleBlockNumber(Block, FReaderMode), BlockData, BlockReadPause) ? rcOk : rcBlockFailed;
}

int32_t TTessarinKRV::WriteBlock(size_t Block, const TCardBlock& BlockData) {
    if (const auto code = OpenSector(SectorOf(Block)); code != rcOk) return code;
    const auto number = SingleBlockNumber(Block, FReaderMode);
    return WriteCommand(number, Keyed(Block, BlockData, FCardKey), WritePause(*FPort)) ? rcOk : rcWriteRefused;
}

template <typename TTransfer>
int32_t TTessarinKRV::TransferSectors(size_t Count, TTransfer Transfer) {
    if (const auto code = SelectCard(); code != rcOk) return code;
    for (size_t sector = 0; sector < Count; ++sector) {
        if (const auto code = Login(sector); code != rcLoginOk) return code;
        if (!TransferBlocks(sector, Transfer)) return rcNoCard;
    }
    return rcOk;
}

int32_t TTessarinKRV::ReadImage(TTessarinCardImage& Image) {
    return TransferSectors(SectorCount, [&](size_t Block) {
        return ReadCommand(ImageBlockNumber(Block, FReaderMode), Image[Block], ImageReadPause(*FPort));
    });
}

int32_t TTessarinKRV::WriteImage(bool Full, const TTessarinCardImage& Image) {
    return TransferSectors(Full ? SectorCount : SavedSectorCount, [&](size_t Block) {
        const auto number = ImageBlockNumber(Block, FReaderMode);
        return WriteCommand(number, Keyed(Block, Image[Block], FCardKey), WritePause(*FPort));
    });
}

// Unlike the transfers, the reset selects before every sector and sends absolute block numbers in every reader mode.
int32_t TTessarinKRV::DesFormat_Card() {
    const auto erase = [&](size_t Block) {
        return WriteCommand(static_cast<uint8_t>(Block), Keyed(Block, {}, MadKeyA), WritePause(*FPort));
    };
    for (size_t sector = 0; sector < SectorCount; ++sector) {
        if (const auto code = OpenSector(sector); code != rcOk) return code;
        if (!TransferBlocks(sector, erase)) return rcWriteRefused;
    }
    return rcOk;
}
