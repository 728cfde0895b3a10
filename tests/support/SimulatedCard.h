#pragma once

#include <array>
#include <optional>

#include "tests/support/Bytes.h"

/// A 1 KB card, as unforgiving as a real one. It shares no code with the library.
class TSimulatedCard {
public:
    /// A card from the factory: no data, and key A of every sector FF FF FF FF FF FF.
    TSimulatedCard();

    // What a reader can do.
    TBytes Select();
    /// 'L' if the key fits. 'F' if not, and from then on 'N' until the card is selected again.
    uint8_t Login(size_t Sector, std::span<const uint8_t> Key);
    std::optional<TBytes> Read(size_t Block) const;
    bool Write(size_t Block, std::span<const uint8_t> Data);
    size_t OpenedSector() const { return FOpenedSector.value_or(0); }

    // What only a test can do.
    void Poke(size_t Block, size_t Byte, std::string_view HexBytes);
    std::string Peek(size_t Block, size_t Byte = 0, size_t Count = 16) const;
    void SetKeys(std::string_view HexKey);

    std::array<uint8_t, 1024> Memory{};

private:
    bool IsOpen(size_t Block) const { return FOpenedSector == Block / 4; }

    bool FSelected = false;
    std::optional<size_t> FOpenedSector;
};
