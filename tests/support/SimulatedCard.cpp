#include "tests/support/SimulatedCard.h"

#include <algorithm>

TSimulatedCard::TSimulatedCard() {
    Poke(0, 0, "11 22 33 44 44 08 04 00");
    for (size_t trailer = 3; trailer < 64; trailer += 4) {
        Poke(trailer, 0, "FF FF FF FF FF FF FF 07 80 69 FF FF FF FF FF FF");
    }
}

TBytes TSimulatedCard::Select() {
    FSelected = true;
    FOpenedSector.reset();
    return {Memory.begin(), Memory.begin() + 4};
}

uint8_t TSimulatedCard::Login(size_t Sector, std::span<const uint8_t> Key) {
    FOpenedSector.reset();
    if (!FSelected) return 'N';
    // Other access bytes stand for a sector that is locked for good.
    FSelected = Sector < 16 && Peek(4 * Sector + 3, 0, 9) == Hex(Key) + " FF 07 80";
    if (!FSelected) return 'F';
    FOpenedSector = Sector;
    return 'L';
}

std::optional<TBytes> TSimulatedCard::Read(size_t Block) const {
    if (!IsOpen(Block)) return std::nullopt;
    auto data = FromHex(Peek(Block));
    if (Block % 4 == 3) std::fill_n(data.begin(), 6, 0);  // key A is never given away
    return data;
}

bool TSimulatedCard::Write(size_t Block, std::span<const uint8_t> Data) {
    if (Block == 0 || !IsOpen(Block)) return false;
    std::ranges::copy(Data, &Memory.at(16 * Block));
    return true;
}

void TSimulatedCard::Poke(size_t Block, size_t Byte, std::string_view HexBytes) {
    for (const auto value : FromHex(HexBytes)) Memory.at(16 * Block + Byte++) = value;
}

std::string TSimulatedCard::Peek(size_t Block, size_t Byte, size_t Count) const {
    return Hex(std::span(Memory).subspan(16 * Block + Byte, Count));
}

void TSimulatedCard::SetKeys(std::string_view HexKey) {
    for (size_t trailer = 3; trailer < 64; trailer += 4) Poke(trailer, 0, HexKey);
}
