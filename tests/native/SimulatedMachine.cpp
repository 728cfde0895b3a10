/*
 * Stands in for the platform beneath the library: serial port, port dialog, clock and decimal
 * separator. All of it works on the global Machine, which the tests set up beforehand and inspect
 * afterwards. A write passes to the simulated reader, whose reply becomes readable once the
 * simulated time has reached it, and Pause is what moves that time. TLibraryTest resets engine and
 * machine together, so that no test inherits state from another.
 */
#include "tests/native/SimulatedMachine.h"

#include <algorithm>

#include "tests/support/TemporaryFile.h"

TSimulatedMachine Machine;

namespace {

TSimulatedReader::TTime TraceStart;

class TSimulatedDevice final : public TSerialDevice {
public:
    explicit TSimulatedDevice(int32_t Baud) : FBaud(Baud) {}
    ~TSimulatedDevice() override { Machine.Trace.emplace_back("close"); }

    size_t BytesWaiting() override { return Waiting().size(); }

    void Read(std::span<uint8_t> Bytes) override {
        // Counting the waiting bytes also fetches those now due, so the copy below finds them in
        // FWaiting.
        if (Bytes.size() > BytesWaiting()) throw EPortFailure("too few bytes are waiting");
        std::copy_n(FWaiting.begin(), Bytes.size(), Bytes.begin());
        FWaiting.erase(FWaiting.begin(), FWaiting.begin() + std::ssize(Bytes));
    }

    void Write(std::span<const uint8_t> Bytes) override {
        // This comes first, so that a write which raises leaves neither bytes nor a command
        // behind.
        Machine.PortTrouble();
        Machine.Writes.push_back(Hex(Bytes));
        auto& commands = Machine.Reader.Commands;
        // The reader adds a command only if it understood the bytes, so the trace gets what was
        // added after this count, possibly nothing.
        const auto known = std::ssize(commands);
        Machine.Reader.Receive(Bytes, FBaud, Machine.Now);
        Append(Machine.Trace, {commands.begin() + known, commands.end()});
    }

    // Bytes already due are fetched and dropped. A reply due later still arrives.
    void DiscardInput() override { Waiting().clear(); }

    void Drain() noexcept override { Machine.Trace.emplace_back("drain"); }

private:
    TBytes& Waiting() {
        Machine.PortTrouble();
        // Bytes fetched here belong to this device and go when it closes. Those not yet fetched
        // stay with the reader and reach the next device that is opened.
        std::ranges::copy(Machine.Reader.Transmit(Machine.Now), std::back_inserter(FWaiting));
        return FWaiting;
    }

    int32_t FBaud;
    TBytes FWaiting;
};

}  // namespace

std::unique_ptr<TSerialDevice> OpenSerialDevice(const TLineSettings& Line) {
    Machine.PortTrouble();
    // Raised before the trace is written, so a refused port leaves no "open" entry.
    if (Line.ComNumber != 3) throw EBadId();
    Machine.Trace.push_back("open COM3 " + std::to_string(Line.Baud));
    return std::make_unique<TSimulatedDevice>(Line.Baud);
}

std::optional<uint16_t> ChoosePort() noexcept {
    Machine.Trace.emplace_back("ask");
    // May call back into the library. An exception that got out of it would end the program,
    // because this function is noexcept.
    Machine.DuringDialog();
    return Machine.UsersChoice;
}

void Pause(std::chrono::milliseconds Duration) {
    Machine.Trace.push_back("pause " + std::to_string(Duration.count()));
    // No real time passes, so a wait of seconds costs a test nothing.
    Machine.Now += Duration;
}

std::string DecimalSeparator() { return Machine.DecimalSeparator; }

void TLibraryTest::Reload() {
    // The old engine goes first: closing its port writes to the machine's trace, which the next
    // line then replaces.
    CardEngine.emplace();
    Machine = {};
    Machine.Reader.Card.SetKeys(CardKey);
    Forget();
}

void TLibraryTest::OpenReader(int32_t LineSpeed, int32_t ReaderMode) {
    Reload();
    // The reader must be set to the speed and numbering that Initialize is about to ask for, or
    // the opening would take other steps or fail.
    Machine.Reader.Baud = LineSpeed;
    Machine.Reader.NumbersWithinSector = ReaderMode != 0;
    ASSERT_EQ(Initialize(TTemporaryFile(MaskedCardKey).Path(), 3, LineSpeed, ReaderMode), 0);
    // Drops the commands of the opening, so that a test counts its exchanges and faults from 0.
    Forget();
}

// Clears the records and the planned faults and restarts the time measured. The card, the open
// port and the key the engine remembers stay as they are.
void TLibraryTest::Forget() {
    Machine.Trace.clear();
    Machine.Writes.clear();
    Machine.Reader.Commands.clear();
    Machine.Reader.Faults.clear();
    TraceStart = Machine.Now;
}

std::chrono::milliseconds::rep TLibraryTest::ElapsedMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Machine.Now - TraceStart).count();
}
