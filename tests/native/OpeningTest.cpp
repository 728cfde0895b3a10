/*
 * Checks opening and closing: where the key comes from, how library and reader agree on a speed,
 * and which state a failure leaves behind. Initialize takes the key and the mode first, then opens
 * the port, and in mode 0 talks to the reader until a speed is agreed. Agreement is tried with a
 * framed command and then with a text one, at the requested speed and after that at the others.
 * The trace lists the opens, closes and commands in order, so most tests compare it as a whole.
 */
#include <sys/inotify.h>

#include "tests/native/SimulatedMachine.h"
#include "tests/support/ReaderTerminal.h"
#include "tests/support/TemporaryFile.h"

namespace {

using testing::Contains;
using testing::IsEmpty;
using testing::StartsWith;

class Opening : public TLibraryTest {
protected:
    /// The trace without the polling pauses.
    TLines Steps() {
        auto steps = Trace;
        std::erase(steps, "pause 25");
        return steps;
    }

    /// Checks the key that a login tries first, and the key that a trailer is given.
    void ExpectCardKey(const std::string& Key) {
        Card.SetKeys(Key);
        Forget();
        // The zeros given here do not reach the first six bytes of the trailer: the library puts
        // its own key there, or the last check would fail.
        EXPECT_EQ(CardEngine->WriteBlock(3, {}), 0);
        // Command 0 is the "s", so command 1 is the first login.
        EXPECT_EQ(Reader.Commands.at(1), LoginTo(0, Key));
        EXPECT_EQ(Card.Peek(3, 0, 6), Key);
    }

    void ExpectBlocksNumberedWithinTheirSector() {
        // Block 6 is the third of sector 1, hence 02 when counted within the sector.
        CardEngine->WriteBlock(6, {});
        EXPECT_THAT(Reader.Commands.back(), StartsWith("w 02"));
    }

    uint32_t Serial = 1;
};

TEST_F(Opening, TheKeyIsTheLastTwelveBytesOfTheFile) {
    for (const auto& content : {MaskedCardKey, "anything\r\n\x1A" + MaskedCardKey, std::string("9j<<??khinol")}) {
        // Needed for each content, because a port left open by the last round would make
        // Initialize return -5.
        Reload();
        // The temporary file object lives until the end of the statement, and so through the whole
        // of Initialize.
        EXPECT_EQ(Initialize(TTemporaryFile(content).Path(), 3, 57600, 0), 0);
        ExpectCardKey(CardKey);
    }
}

// File permissions would prove nothing to root, so the kernel is asked how the file was closed.
TEST_F(Opening, TheKeyFileIsOpenedForReadingOnly) {
    const TTemporaryFile keyFile(MaskedCardKey);
    // Without IN_NONBLOCK the read below would hang if no event came.
    const TDescriptor watch(inotify_init1(IN_NONBLOCK));
    // The watch starts after the file has been written, so that the first close seen is the
    // library's. As it is set on the file itself, the event carries no name and fits the plain
    // structure.
    inotify_add_watch(watch, keyFile.Path(), IN_CLOSE);
    EXPECT_EQ(Initialize(keyFile.Path(), 3, 57600, 1), 0);
    inotify_event event{};
    ASSERT_GT(read(watch, &event, sizeof event), 0);
    EXPECT_EQ(event.mask, IN_CLOSE_NOWRITE);
}

TEST_F(Opening, WithoutAKeyFileTheKeyStaysAsItIs) {
    EXPECT_EQ(Initialize(nullptr, 3, 57600, 0), 0);
    ExpectCardKey("00 00 00 00 00 00");

    OpenReader();
    // Finalize closes the port but keeps the key, so an Initialize that names no file goes on with
    // it.
    EXPECT_EQ(Finalize(), 0);
    EXPECT_EQ(Initialize("", 3, 57600, 0), 0);
    ExpectCardKey(CardKey);
}

TEST_F(Opening, ABadKeyFileChangesTheModeButNeitherKeyNorPort) {
    const TTemporaryFile tooShort("kkkkkkkkkkk");
    const TTemporaryFile badThirdPair("kkkkk\x1Dkkkkkk");  // 11 11 1G 11 11 11
    const TTemporaryFile signedPair("kkkkkkkkkkwk");       // 11 11 11 11 11 -1
    for (const auto* path : {"/no/such/file", "/", tooShort.Path(), badThirdPair.Path(), signedPair.Path()}) {
        SCOPED_TRACE(path);
        Reload();
        EXPECT_EQ(Initialize(path, 3, 57600, 0), -1);
        // The -5 shows that the port was not opened at all.
        EXPECT_EQ(Finalize(), -5);

        OpenReader();
        EXPECT_EQ(Initialize(path, 3, 57600, 1), -1);
        // The port was open before, and it goes on working with the old key. Only the new mode has
        // been taken over.
        ExpectCardKey(CardKey);
        ExpectBlocksNumberedWithinTheirSector();
    }
}

TEST_F(Opening, ASecondInitializeReplacesKeyAndModeButNotThePort) {
    OpenReader();
    Card.SetKeys(FactoryKey);
    // The new key must nevertheless be tried first below, so Initialize has to drop the remembered
    // key as well.
    ASSERT_EQ(CardEngine->WriteBlock(1, {}), 0);  // the factory key is now the remembered one

    Forget();
    EXPECT_EQ(Initialize(TTemporaryFile("kkkkkkkkkkkk").Path(), 4, 9600, 1), -5);
    // Port 4 and 9600 are ignored: an attempt to use them would have left its mark in the trace or
    // given -3.
    EXPECT_THAT(Trace, IsEmpty());
    ExpectCardKey("11 11 11 11 11 11");
    ExpectBlocksNumberedWithinTheirSector();
}

TEST_F(Opening, AFailedInitializeStillNeedsFinalize) {
    struct TCase {
        int32_t Port, LineSpeed, Mode, Result;
    };
    for (const auto [port, lineSpeed, mode, result] :
         {TCase{3, 115200, 0, 100}, {3, 115200, 1, 100}, {3, 9600, 0, -8}, {4, 9600, 0, -3}, {0, 9600, 0, -3}}) {
        Reload();
        // The reader now hears no speed, so mode 0 fails at 9600, while mode 1 succeeds at the end
        // because it asks for no answer.
        Reader.Baud = 0;
        EXPECT_EQ(Initialize("", port, lineSpeed, mode), result);
        // Once the key has been accepted the library counts as initialized, whatever became of the
        // port, and it takes a Finalize to start again.
        EXPECT_EQ(Initialize("", 3, 9600, 1), -5);
        EXPECT_EQ(Finalize(), 0);
        EXPECT_EQ(Finalize(), -5);
        EXPECT_EQ(Initialize("", 3, 9600, 1), 0);
    }
}

TEST_F(Opening, AReaderModeOpensThePortAndSendsNothing) {
    // Only the low 16 bits name the port: 0x70003 gives 3.
    EXPECT_EQ(Initialize("", 0x70003, 19200, 1), 0);
    EXPECT_EQ(Finalize(), 0);
    EXPECT_EQ(Trace, (TLines{"open COM3 19200", "drain", "close"}));
    EXPECT_THAT(Machine.Writes, IsEmpty());
}

TEST_F(Opening, FramedAgreementAtTheRequestedSpeed) {
    Reader.Faults[1] = Dropped();  // the answer to "x" does not matter
    EXPECT_EQ(Initialize("", 3, 57600, 0), 0);
    EXPECT_EQ(Steps(), (TLines{"open COM3 57600", "w 65 06 03", "x"}));
    EXPECT_EQ(ElapsedMs(), 500);
}

TEST_F(Opening, TheReaderIsFoundAtAnotherSpeedAndTheUserIsAskedOnce) {
    Reader.Baud = 19200;
    Machine.UsersChoice = 3;
    EXPECT_EQ(Initialize("", 0, 38400, 0), 0);
    // Commands sent at a speed the reader does not hear are missing here, so the first two opens
    // show none. At 19200 the reader is told to change to 38400, and the port is opened anew to
    // follow it.
    EXPECT_EQ(Steps(), (TLines{"ask", "open COM3 38400", "drain", "close", "open COM3 9600", "drain", "close",
                               "open COM3 19200", "w 65 06 02", "x", "drain", "close", "open COM3 38400"}));
    EXPECT_EQ(SerialNumber(0, &Serial), 0);
}

TEST_F(Opening, CallsFromTheHostsTimerWhileTheDialogIsUpAreTurnedAway) {
    Machine.UsersChoice = 3;
    // The simulated dialog runs this inside ChoosePort, while Initialize is still under way. The
    // calls are refused with -3, and Initialize then carries on undisturbed.
    Machine.DuringDialog = [&] {
        EXPECT_EQ(SerialNumber(0, &Serial), -3);
        EXPECT_EQ(Finalize(), -3);
    };
    EXPECT_EQ(Initialize("", 0, 57600, 1), 0);
    EXPECT_EQ(Trace, (TLines{"ask", "open COM3 57600"}));
}

TEST_F(Opening, TextAgreementLeavesThePortClosedUntilTheNextWrite) {
    for (const auto* lineEnd : {"", "\r", "\n", "\r\n"}) {
        Reload();
        Reader.Baud = 38400;
        Reader.SpeaksText = true;
        Reader.TextLineEnd = lineEnd;
        EXPECT_EQ(Initialize("", 3, 38400, 0), 0);
        EXPECT_EQ(ElapsedMs(), 500);  // all of it for the framed attempt
        EXPECT_EQ(SerialNumber(0, &Serial), 0);
        EXPECT_EQ(Steps(), (TLines{"open COM3 38400", "w 65 06 02", "text we0602", "text we0502", "text x", "drain",
                                   "close", "open COM3 38400", "s"}));
    }
}

TEST_F(Opening, WhatArrivedWhileThePortWasClosedIsNotAReply) {
    Reader.SpeaksText = true;
    // Exchange 3 is the text "x". Its answer is not read before the port closes, and if it were
    // taken for the start of a frame, 0D would fail at once with -8.
    Reader.Faults[3] = Raw("0D 0A");
    ASSERT_EQ(Initialize("", 3, 57600, 0), 0);
    Reader.SpeaksText = false;
    EXPECT_EQ(SerialNumber(0, &Serial), 0);
}

TEST_F(Opening, ALateFrameDoesNotSpoilTheTextAnswer) {
    Reader.Baud = 9600;
    Reader.SpeaksText = true;
    // The byte comes after the last poll of the framed attempt at 475 ms, and would otherwise
    // stand before the answer to the text command.
    Reader.Faults[0] = {.Instead = FromHex("3F"), .Delay = std::chrono::milliseconds(490)};
    EXPECT_EQ(Initialize("", 3, 57600, 0), 0);
    EXPECT_EQ(Reader.Baud, 57600);
}

TEST_F(Opening, WrongAnswersAgreeNoSpeed) {
    Reader.Faults = {{0, Answered("02")}, {1, Raw("33 30")}};
    EXPECT_EQ(Initialize("", 3, 57600, 0), -8);
    // The second text command is not sent once the first has been answered wrongly.
    EXPECT_EQ(Reader.Commands, (TLines{"w 65 06 03", "text we0603"}));
}

TEST_F(Opening, WithoutAReaderEverySpeedIsTriedOnce) {
    Reader.Baud = 0;
    EXPECT_EQ(Initialize("", 3, 19200, 0), -8);
    // Four speeds, each with 500 ms for the framed and 500 ms for the text attempt.
    EXPECT_EQ(ElapsedMs(), 4000);
    EXPECT_THAT(Machine.Writes, Contains("02 01 04 77 65 06 01 10 03").Times(4));
    std::erase_if(Trace, [](const auto& Step) { return !Step.starts_with("open"); });
    // The fifth open goes back to the requested speed and sends no further framed command, as the
    // count of four above shows.
    EXPECT_EQ(Trace,
              (TLines{"open COM3 19200", "open COM3 9600", "open COM3 38400", "open COM3 57600", "open COM3 19200"}));
}

TEST_F(Opening, UnloadingClosesThePortWithoutWaiting) {
    OpenReader();
    CardEngine.reset();
    // No "drain" comes before it, unlike after Finalize.
    EXPECT_EQ(Trace, TLines{"close"});
}

TEST_F(Opening, WhatIsRaisedBecomesAResultCode) {
    OpenReader();
    EXPECT_EQ(SerialNumber(0, nullptr), -2);
    Machine.PortTrouble = [] { throw EAlreadyOpen(); };
    EXPECT_EQ(SerialNumber(0, &Serial), -3);
    EXPECT_EQ(Serial, 0U);
    Machine.PortTrouble = [] { throw std::bad_alloc(); };
    EXPECT_EQ(DesFormat_Card(), -4);
    // The port trouble is still set, but neither draining nor closing runs it, so Finalize
    // succeeds.
    EXPECT_EQ(Finalize(), 0);
}

}  // namespace
