// The reader fails at every exchange of an operation in turn.
#include "tests/native/SimulatedMachine.h"

namespace {

struct TOperation {
    const char* Name;
    int32_t (*Run)();
};

// GoogleTest finds this by its name and prints the operation's name for the parameter, instead of
// its raw bytes.
void PrintTo(const TOperation& Operation, std::ostream* Out) { *Out << Operation.Name; }

class Interruption : public TLibraryTest, public testing::WithParamInterface<TOperation> {
protected:
    int32_t RunOnCardWith(const std::string& Key, const std::map<size_t, TFault>& Faults) {
        // This has to come first: it resets the card's keys and clears the faults set below. The
        // library keeps CardKey, so another Key on the card makes it search.
        OpenReader();
        Card.SetKeys(Key);
        Reader.Faults = Faults;
        return GetParam().Run();
    }

    void ExpectEverySectorOpens() {
        // Blocks 3, 7 and so on up to 63 close the sectors. Their first six bytes must be a key
        // that the library tries by itself, followed by the usual access bytes; otherwise an
        // interrupted write would have shut the sector for good.
        for (size_t trailer = 3; trailer < 64; trailer += 4) {
            EXPECT_THAT(Card.Peek(trailer, 0, 6), testing::AnyOf(CardKey, FactoryKey, MadKey));
            EXPECT_EQ(Card.Peek(trailer, 6, 3), "FF 07 80");
        }
    }
};

TEST_P(Interruption, IsReportedAndLocksNoSector) {
    EXPECT_EQ(RunOnCardWith(CardKey, {{0, Dropped()}}), -8);
    EXPECT_EQ(RunOnCardWith("01 02 03 04 05 06", {}), 20022);

    for (const auto& key : {CardKey, FactoryKey}) {
        // The undisturbed run supplies the finished card and the number of exchanges. Each
        // exchange then fails in three ways, every time on a freshly opened reader, so 45
        // exchanges would make 135 runs.
        ASSERT_EQ(RunOnCardWith(key, {}), 0);
        const auto finished = Card.Memory;
        const auto exchanges = Reader.Commands.size();

        for (size_t exchange = 0; exchange < exchanges; ++exchange) {
            for (const auto& fault : {Refused(), Dropped(), Corrupted()}) {
                SCOPED_TRACE(testing::Message() << "key " << key << ", exchange " << exchange);
                // Only in the search for another key can a failure pass unnoticed, and then the work must be done.
                if (RunOnCardWith(key, {{exchange, fault}}) == 0) {
                    EXPECT_NE(key, CardKey);
                    // These two start a login attempt. A failed read or write must not be passed
                    // over.
                    EXPECT_THAT(Reader.Commands[exchange][0], testing::AnyOf('s', 'l'));
                    EXPECT_EQ(Card.Memory, finished);
                }
                ExpectEverySectorOpens();
            }
        }
    }
}

int32_t LoadAnywhere() {
    TTessarinCardRecord record;
    return Load(&record);
}

int32_t GetFourBlocks() {
    int32_t code = 0;
    // The text returned does not matter here; the result code comes back through the pointer.
    GetVariable(69, &code);
    return code;
}

// The size must match the list. With fewer entries the rest would be filled with null function
// pointers, and calling one would crash.
const std::array<TOperation, 7> Operations{{
    {"Save", [] { return Save({}); }},
    {"Format_Card", [] { return Format_Card("123456789012"); }},
    {"DesFormat_Card", DesFormat_Card},
    {"Load", LoadAnywhere},
    {"GetVariable", GetFourBlocks},
    {"SetVariable", [] { return SetVariable(42, "08301745"); }},
    {"Matricula", [] { return Matricula("123456789012"); }},
}};

INSTANTIATE_TEST_SUITE_P(Card, Interruption, testing::ValuesIn(Operations));

}  // namespace
