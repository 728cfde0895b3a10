#pragma once

#include <gmock/gmock.h>

#include "tests/support/ReaderTerminal.h"
#include "tests/support/TemporaryFile.h"

/// ./run says where the DLL is and with which settings it was built.
inline std::string Environment(const std::string& Name) {
    const char* value = std::getenv(Name.c_str());
    if (!value) throw std::runtime_error(Name + " is not set: start the tests with ./run test");
    return value;
}

inline std::string Built(const std::string& File) { return Environment("TESSARIN_WIN32") + "/" + File; }

/// The real DLL, loaded by TestHost.exe under Wine, with the simulated reader and a factory card on COM40.
class TWineTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Host({"LoadLibrary"}), "1"); }
    void TearDown() override { EXPECT_EQ(FHost.Finish(), 0); }

    std::string Host(const TLines& Words) {
        std::string line;
        for (const auto& word : Words) line += word + '\t';
        FHost.WriteLine(line);
        return FHost.ReadLine().value_or("the host has died");
    }

    /// Initialize with the card key C0 FF EE 12 34 56, from a file that may only be read.
    std::string Initialize(const std::string& Port = "40", const std::string& Speed = "57600", const char* Mode = "0") {
        std::string digits = "C0FFEE123456";
        const int mask = std::stoi(Environment("TESSARIN_KEY_FILE_MASK"), nullptr, 16);
        for (auto& digit : digits) digit = static_cast<char>(digit ^ mask);
        const TTemporaryFile keyFile("\x1A\r\n" + digits);
        std::filesystem::permissions(keyFile.Path(), std::filesystem::perms::owner_read);
        return Host({"Initialize", keyFile.Path(), Port, Speed, Mode});
    }

    TSimulatedReader Reader;
    TSimulatedCard& Card = Reader.Card;
    TReaderTerminal Terminal{Reader};

private:
    TProgram FHost{Terminal, {"wine", Built("TestHost.exe")}};
};
