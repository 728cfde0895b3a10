// Hosts that are linked through Tessarin.h and the import library, as an integrator's would be.
#include "tests/wine/WineTest.h"

namespace {

using testing::Contains;

class Hosts : public testing::Test {
protected:
    // Must stand before Terminal, which is constructed from it.
    TSimulatedReader Reader;
    TReaderTerminal Terminal{Reader};
};

TEST_F(Hosts, TheHeaderLivesBesideWindowsH) {
    TProgram host(Terminal, {"wine", Built("HeaderHost.exe")});
    // HeaderHost never calls Initialize, so both card functions give -5.
    EXPECT_EQ(host.ReadAllLines(), (TLines{"3.0.3.13, Windows too", "-5 -5"}));
}

TEST_F(Hosts, TheExampleWorksWithAKeyFileMadeAsDocumented) {
    const TTemporaryFile keyFile("");
    // Takes the indented perl command from the documentation, puts the mask from the environment
    // in place of 5A and the temporary path in place of card.key, and runs it. The shell sees the
    // source folder as $0, the mask as $1 and the path as $2.
    const auto* script = R"sh(grep '^    perl ' "$0/docs/keys.md" | sed "s/ 5A / $1 /; s|card.key|$2|" | sh)sh";
    TProgram shell(Terminal,
                   {"sh", "-c", script, SOURCE_FOLDER, Environment("TESSARIN_KEY_FILE_MASK"), keyFile.Path()});
    ASSERT_EQ(shell.Finish(), 0);

    TProgram example(Terminal, {"wine", Built("Example.exe"), keyFile.Path(), "40", "57600"});
    EXPECT_THAT(example.ReadAllLines(), Contains("GetVariable   WordValueB \"1500 \""));
    EXPECT_EQ(example.Finish(), 0);
    EXPECT_EQ(Reader.Card.Peek(63, 0, 6), "C0 FF EE 12 34 56");
}

TEST_F(Hosts, TheExampleFailsWithoutACard) {
    Reader.CardPresent = false;
    TProgram example(Terminal, {"wine", Built("Example.exe"), "", "40", "57600"});
    // The example must report the failing call by name and also end with a nonzero code.
    EXPECT_THAT(example.ReadAllLines(), Contains("SerialNumber  failed with result 20021"));
    EXPECT_NE(example.Finish(), 0);
}

}  // namespace
