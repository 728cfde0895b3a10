// The card's geometry and the reader's vocabulary.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The card: 16 sectors of 4 blocks of 16 bytes. Blocks go by their absolute number, 0 to 63.

inline constexpr size_t SectorCount = 16;
inline constexpr size_t BlocksPerSector = 4;
inline constexpr size_t BlockCount = SectorCount * BlocksPerSector;
inline constexpr size_t BlockSize = 16;
inline constexpr size_t CardImageSize = 1024;

using TCardBlock = std::array<uint8_t, BlockSize>;
using TTessarinCardImage = std::array<TCardBlock, BlockCount>;
static_assert(sizeof(TTessarinCardImage) == CardImageSize);

/// Block 0 is the manufacturer's: the library neither reads nor writes it.
inline constexpr size_t FirstUsableBlock = 1;

/// An image that is not written in full is written to sectors 0 to 8.
inline constexpr size_t SavedSectorCount = 9;

constexpr size_t SectorOf(size_t Block) { return Block / BlocksPerSector; }

/// A sector's last block is its trailer: key A, the access bytes, and seven bytes that are free for data.
constexpr bool IsTrailer(size_t Block) { return Block % BlocksPerSector == BlocksPerSector - 1; }

using TCardKey = std::array<uint8_t, 6>;
using TCardKeyList = std::vector<TCardKey>;

inline constexpr TCardKey MadKeyA{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
inline constexpr TCardKey TransportKey{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr TCardKey ZeroKey{};

/// The transport access conditions: key A reads and writes the whole sector, key B's bytes included.
inline constexpr std::array<uint8_t, 3> TrailerAccessBytes{0xFF, 0x07, 0x80};

// The reader: every command is one frame, and is answered by one.

inline constexpr uint8_t FrameStart = 0x02;
inline constexpr uint8_t FrameEnd = 0x03;
inline constexpr uint8_t ReaderAddress = 0x01;

struct TTessarinFrame {
    uint8_t Stx;
    uint8_t Address;
    uint8_t Len;
    std::vector<uint8_t> Data;  // the command letter and its arguments
    uint8_t Bcc;
    uint8_t Etx;
};

/// The data bytes of a valid reply.
struct TReply {
    TCardBlock Data{};  // zeros after the first Len bytes
    size_t Len = 0;
};

inline constexpr uint8_t cmdSerialNumber = 's';
inline constexpr uint8_t cmdLogin = 'l';
inline constexpr uint8_t cmdReadBlock = 'r';
inline constexpr uint8_t cmdWriteBlock = 'w';
inline constexpr std::array<uint8_t, 3> cmdSetBaud{'w', 'e', 0x06};
inline constexpr uint8_t cmdFinishBaudChange = 'x';

/// Makes a login use the sector's key A.
inline constexpr uint8_t LoginKeySelector = 0xAA;

/// The data bytes of a command, joined from single bytes and arrays of bytes: Command(cmdWriteBlock, number, data).
template <typename... TPieces>
auto Command(const TPieces&... Pieces) {
    static_assert(((alignof(TPieces) == 1) && ...), "a command is made of bytes");
    std::array<uint8_t, (sizeof(TPieces) + ...)> data{};
    size_t filled = 0;
    ((std::memcpy(&data[filled], &Pieces, sizeof Pieces), filled += sizeof Pieces), ...);
    return data;
}

/// A login's success. It never reaches a host, to whom the same number means rcWriteRefused.
inline constexpr int32_t rcLoginOk = 20020;

/// A speed's index is its code in the speed commands.
inline constexpr std::array<int32_t, 4> LineSpeeds{9600, 19200, 38400, 57600};
