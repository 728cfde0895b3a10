/*
 * Checks the DLL as a file and as a guest in a process. One part reads its export, import and
 * header tables with objdump; the other has the host load, use and unload it in different orders,
 * on different threads and at process end. Most of these tests rely on the DLL being loaded when
 * they start, and load it again themselves after unloading it.
 */
#include "tests/wine/WineTest.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

class Library : public TWineTest {
protected:
    /// What a sed script picks from the DLL's headers and tables.
    TLines Inspect(const std::string& Script) {
        // The shell gets the DLL's path as $0 and the sed script as $1. With -n, sed prints only
        // the lines that the script picks.
        TProgram objdump(Terminal, {"sh", "-c", R"(i686-w64-mingw32-objdump -p "$0" | sed -En "$1")",
                                    Built("Tessarin.dll"), Script});
        return objdump.ReadAllLines();
    }

    /// The failure is raised and caught inside the DLL.
    void ExpectAMissingPortIsReported() {
        // Finalize is needed even after a failed Initialize, and succeeds.
        EXPECT_EQ(Host({"Initialize", "", "41", "9600", "0"}), "-3");
        EXPECT_EQ(Host({"Finalize"}), "0");
    }
};

TEST_F(Library, ExportsStandAtTheirOrdinals) {
    ASSERT_THAT(Inspect(R"(s/^Ordinal Base\s+//p)"), ElementsAre("1"));
    std::map<int, std::string> exports;
    for (const auto& line : Inspect(R"(/^\[Ordinal\/Name/,/^$/ s/^\s+\[ *([0-9]+)\] /\1 /p)")) {
        // The name table counts from 0 and the ordinals from 1, so entry 0 is ordinal 1. Appending
        // makes a second name at the same ordinal spoil the comparison.
        exports[std::stoi(line) + 1] += line.substr(line.find(' ') + 1);
    }
    EXPECT_EQ(exports, (std::map<int, std::string>{
                           {1, "Initialize"},
                           {2, "Finalize"},
                           {3, "SerialNumber"},
                           {4, "Save"},
                           {5, "Load"},
                           {6, "Matricula"},
                           {7, "GetVersion"},
                           {8, "Format_Card"},
                           {9, "SetVariable"},
                           {10, "GetVariable"},
                           {11, "DesFormat_Card"},
                           {12, "VirtualChannelEntry"},
                           {13, "DllUnregisterServer"},
                           {14, "DllRegisterServer"},
                           {15, "DllCanUnloadNow"},
                           {16, "DllGetClassObject"},
                       }));
}

TEST_F(Library, NeedsOnlyWindowsAndAllowsAslrAndDep) {
    // The list must match exactly, so a newly needed compiler runtime DLL would fail here.
    EXPECT_THAT(Inspect("s/.*DLL Name: //p"),
                UnorderedElementsAre("KERNEL32.dll", "USER32.dll", "ADVAPI32.dll", "msvcrt.dll"));
    EXPECT_THAT(Inspect(R"(s/^\s+(DYNAMIC_BASE|NX_COMPAT)$/\1/p)"), ElementsAre("DYNAMIC_BASE", "NX_COMPAT"));
}

TEST_F(Library, TellsItsVersionAndServesNoComClass) {
    EXPECT_EQ(Host({"GetVersion"}), "3.0.3.13");
    EXPECT_EQ(Host({"VersionResource"}), "3 0 3 13, 3 0 3 13");
    // 0x80040111 is CLASS_E_CLASSNOTAVAILABLE. The first 0 after it is the cleared object pointer,
    // the others are the results of the remaining three exports.
    EXPECT_EQ(Host({"ComResults"}), std::to_string(0x80040111) + " 0 0 0 0");
}

TEST_F(Library, ReadsASerialNumberAndResetsACard) {
    EXPECT_EQ(Host({"SerialNumber"}), "-5 0");
    ASSERT_EQ(Initialize(), "0");
    Card.Poke(0, 0, "0D 0A 13 80");  // bytes that a line in text mode or with flow control would spoil
    // The first byte is the lowest: 0x80130A0D is 2148731405, which needs an unsigned type.
    EXPECT_EQ(Host({"SerialNumber"}), "0 2148731405");

    Card.Poke(7, 0, "C0 FF EE 12 34 56");
    Card.Poke(11, 0, Environment("TESSARIN_FIXED_KEY"));
    Card.Poke(62, 15, "01");
    EXPECT_EQ(Host({"DesFormat_Card"}), "0");
    // A block has 16 bytes, so these 17 are the last of block 62, now cleared, and the whole of
    // block 63.
    EXPECT_EQ(Card.Peek(62, 15, 17), "00 A0 A1 A2 A3 A4 A5 FF 07 80 00 00 00 00 00 00 00");

    Reader.CardPresent = false;
    EXPECT_EQ(Host({"SerialNumber"}), "20021 0");
    EXPECT_EQ(Host({"Finalize"}), "0");
}

TEST_F(Library, UnloadingWithoutFinalizeReleasesThePort) {
    ASSERT_EQ(Initialize(), "0");
    EXPECT_EQ(Host({"FreeLibrary"}), "1");
    // The detach alone must close the port, or the next Initialize could not open it.
    EXPECT_FALSE(Terminal.IsOpenElsewhere());
    EXPECT_EQ(Host({"LoadLibrary"}), "1");
    EXPECT_EQ(Initialize(), "0");
    EXPECT_TRUE(Terminal.IsOpenElsewhere());
}

// Wine's loader swallows a fault in a detach and keeps the exit code, so only the plug-in's report can tell.
TEST_F(Library, APlugInMayStillCallWhileTheProcessEnds) {
    // The host lets go of its DLL first, so that the plug-in's own load brings it in after the
    // plug-in.
    ASSERT_EQ(Host({"FreeLibrary"}), "1");
    ASSERT_EQ(Host({"StartPlugIn"}), "0");
    // The line is printed by the plug-in during its detach. The ten numbers are its ten calls, all
    // refused with -5, and the brackets show that GetVariable still gives a text, though an empty
    // one.
    EXPECT_EQ(Host({"ExitProcess"}), "-5 -5 -5 -5 -5 -5 -5 -5 -5 -5 []");
}

TEST_F(Library, LivesBesideTheCompilersSharedRuntime) {
    // The DLL is there first; then it comes second; then it is left alone.
    for (const auto& steps : {TLines{"LoadSharedRuntime"}, {"FreeLibrary", "LoadLibrary"}, {"FreeSharedRuntime"}}) {
        SCOPED_TRACE(steps.back());
        // Each step answers 1 on success, and an exception must then still find its handler inside
        // the DLL.
        for (const auto& step : steps) ASSERT_EQ(Host({step}), "1");
        ExpectAMissingPortIsReported();
    }
    EXPECT_EQ(Host({"FreeLibrary"}), "1");
}

TEST_F(Library, LoadingItForEachJobLosesNothing) {
    for (const auto* unload : {"FreeLibrary", "FreeLibraryOnAnotherThread"}) {
        SCOPED_TRACE(unload);
        std::vector<TLines> resources;
        for (int job = 0; job < 3; ++job) {
            ExpectAMissingPortIsReported();
            ASSERT_EQ(Host({unload}), "1");
            // Counted while the DLL is out of the process, so what remains is either the host's or
            // lost.
            resources.push_back({Host({"HeapBlocks"}), Host({"OpenHandles"}), Host({"FreeTlsSlots"})});
            ASSERT_EQ(Host({"LoadLibrary"}), "1");
        }
        // A 0 would mean that a count does not work, and equal zeros would prove nothing.
        EXPECT_THAT(resources[0], Each(testing::Ne("0")));
        // The first job is the measure for the others, so what is set up only once does not count
        // as a loss.
        EXPECT_THAT(resources, Each(resources[0]));
    }
}

}  // namespace
