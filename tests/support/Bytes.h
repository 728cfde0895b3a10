// Bytes as the tests write them: "02 01 4E".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using TBytes = std::vector<uint8_t>;

inline TBytes FromHex(std::string_view Text) {
    TBytes bytes;
    for (size_t at = 0; (at = Text.find_first_not_of(" \n", at)) != std::string_view::npos; at += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(Text.substr(at, 2)), nullptr, 16)));
    }
    return bytes;
}

inline std::string Hex(std::span<const uint8_t> Bytes) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    for (const auto byte : Bytes) text += {' ', digits[byte / 16], digits[byte % 16]};
    return text.erase(0, 1);
}

inline std::string Hex(size_t Byte) { return Hex(TBytes{static_cast<uint8_t>(Byte)}); }
