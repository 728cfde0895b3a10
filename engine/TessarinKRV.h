#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Tessarin.h"
#include "engine/TessarinConst.h"
#include "platform/AdPort.h"

/// The card engine. Its operations return the result codes of Tessarin.h, and let EPortFailure and EConvertError pass.
/// The first failure ends an operation: no command is repeated and nothing written is undone.
class TTessarinKRV {
public:
    // Opening.cpp
    int32_t Initialize(std::string_view KeyFile, uint16_t ComPort, int32_t LineSpeed, int32_t ReaderMode);
    int32_t Finalize();

    // Login.cpp
    int32_t SerialNumber(int32_t Reserved, uint32_t& Serial);

    // Blocks.cpp
    int32_t ReadBlock(size_t Block, TCardBlock& BlockData);
    int32_t WriteBlock(size_t Block, const TCardBlock& BlockData);
    int32_t ReadImage(TTessarinCardImage& Image);
    int32_t WriteImage(bool Full, const TTessarinCardImage& Image);
    int32_t DesFormat_Card();

    // Records.cpp
    int32_t Save(bool Full, const TTessarinCardRecord& Rec);
    int32_t Format_Card(std::string_view Text);
    int32_t Load(TTessarinCardRecord& Buffer);
    static void ClearRecord(TTessarinCardRecord& CardRecord);

    // Variables.cpp
    const char* GetVariable(TCardVariable Index, int32_t& ErrorCode);
    int32_t SetVariable(TCardVariable Index, std::string_view Value);
    int32_t Matricula(std::string_view Text);

    // FieldForms.cpp
    static void SetFlagBit(uint8_t& FlagByte, uint8_t Mask, bool Flag);
    static std::string FlagBitText(uint8_t FlagByte, uint8_t Mask);
    static uint8_t TimeWindowByte(std::string_view WindowText, size_t Window, size_t BytePart);
    static std::string TimeWindowText(uint8_t StartLow, uint8_t HighNibbles, uint8_t EndLow);

    /// Key A of every sector that is written. Whoever sets it calls Initialize next, which puts it in the key list.
    TCardKey FCardKey{};

private:
    enum class TFrameCheck { Valid, CutShort, Invalid };

    // Frames.cpp
    static TTessarinFrame BuildFrame(std::span<const uint8_t> Data);
    static TFrameCheck CheckFrame(std::span<const uint8_t> Received);
    void SendFrame(std::span<const uint8_t> Data);
    std::optional<TReply> ReadReply();
    std::string ReadText();

    // Opening.cpp
    int32_t LoadKeys();
    int32_t AgreeLineSpeed(int32_t LineSpeed);
    bool SetReaderBaud(int32_t TrialSpeed, int32_t TargetSpeed);
    bool SetBaudByFrame(uint8_t SpeedCode);
    bool SetBaudByText(uint8_t SpeedCode);
    void ReopenPort(int32_t LineSpeed);

    // Login.cpp
    int32_t SelectCard();
    int32_t OpenSector(size_t Sector);
    int32_t Login(size_t Sector);
    int32_t TryKey(size_t Sector, size_t KeyIndex);

    // Blocks.cpp
    bool ReadCommand(uint8_t BlockNumber, TCardBlock& BlockData, std::chrono::milliseconds Wait);
    bool WriteCommand(uint8_t BlockNumber, const TCardBlock& BlockData, std::chrono::milliseconds Wait);
    template <typename TTransfer>
    int32_t TransferSectors(size_t Count, TTransfer Transfer);

    // Variables.cpp
    int32_t ReadBlocksOf(TCardVariable Index, TTessarinCardImage& Image);
    int32_t ReadVariable(TCardVariable Index, std::string& VariableText);
    int32_t WriteVariable(TCardVariable Index, std::string_view Value);

    std::unique_ptr<TApdComPort> FPort;  // null while the reader is not initialised
    TCardKeyList FKeys;                  // the keys that a login tries; FCardKey is the first
    size_t FKeyIndex = 0;                // the key that last opened a sector
    int32_t FReaderMode = 0;
    std::string FKeyFileName;
    std::string FVariableText;  // what GetVariable last returned, which the host may still be reading
};
