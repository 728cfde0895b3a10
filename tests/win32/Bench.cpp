// Holds the DLL against its budgets of time, size and memory, with a reader on COM40 that answers in about 3 ms.
#include "tests/win32/TestHost.h"

// After windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "Tessarin.h"

namespace {

void Require(bool Succeeded, const char* What) {
    if (!Succeeded) throw std::runtime_error(std::string(What) + " failed");
}

bool Verdict(bool Within) {
    std::puts(Within ? "ok" : "MISSED");
    std::fflush(stdout);
    return Within;
}

/// The floor is the sum of the operation's fixed waits, so a time below it means that one was cut short.
bool KeepsToItsFloor(const char* Name, double FloorMs, int32_t (*Operation)()) {
    std::array<double, 5> times{};
    for (auto& time : times) {
        const auto start = std::chrono::steady_clock::now();
        Require(Operation() == rcOk, Name);
        time = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::ranges::sort(times);
    const double median = times[times.size() / 2];
    const double ratio = median / FloorMs;
    std::printf("%-12s %4.0f ms, floor %4.0f ms, ratio %.3f (1 to 1.03)  ", Name, median, FloorMs, ratio);
    return Verdict(1 <= ratio && ratio <= 1.03);
}

bool IsSmall() {
    std::array<wchar_t, MAX_PATH> path{};
    GetModuleFileNameW(GetModuleHandleA("Tessarin.dll"), path.data(), path.size());
    const auto bytes = std::filesystem::file_size(path.data());
    std::printf("%-12s %4.0f KiB (at most 512)  ", "DLL size", static_cast<double>(bytes) / 1024);
    return Verdict(bytes <= 512ULL * 1024);
}

double ResidentKiB() {
    PROCESS_MEMORY_COUNTERS memory{};
    Require(GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory) && memory.WorkingSetSize > 0,
            "GetProcessMemoryInfo");
    return memory.WorkingSetSize / 1024.0;
}

bool KeepsItsMemory() {
    const auto client = ChannelCommands();
    client.at("VirtualChannelEntry")({"accept"});
    client.at("InitEvent")({"1"});
    const auto send = [&](size_t Requests) {
        const TWords texts{"GETVARIABLE:99", "SETVARIABLE:256,1", "INITIALIZE:C0FFEE123456,x,57600,0", "nonsense"};
        for (size_t request = 0; request < Requests; ++request) {
            Require(client.at("Chunk")({"3", texts[request % texts.size()]}).starts_with("write ERR_"), "A request");
            if (request % 10 == 9) client.at("EndWrites")({"11"});
        }
    };
    send(100);  // brings the code into memory
    const double before = ResidentKiB();
    send(100'000);
    const double growth = ResidentKiB() - before;
    std::printf("%-12s %+4.0f KiB over 100,000 channel requests (under 1024)  ", "Memory", growth);
    return Verdict(growth < 1024);
}

}  // namespace

int main() try {
    static TTessarinCardRecord record;
    Require(Initialize("", 40, 57600, 0) == rcOk, "Initialize");
    // The first gives the card our key, and the second finds it, so that no search for a key is timed.
    Require(Format_Card("1") == rcOk && Load(&record) == rcOk, "Preparing the card");

    const std::array verdicts{
        KeepsToItsFloor("Load", 2000, [] { return Load(&record); }),
        KeepsToItsFloor("Save", 1650, [] { return Save(record); }),
        KeepsToItsFloor("Format_Card", 2945, [] { return Format_Card("1"); }),
        IsSmall(),
        KeepsItsMemory(),
    };
    Finalize();
    return std::ranges::count(verdicts, false) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& failure) {
    std::fprintf(stderr, "Bench: %s\n", failure.what());
    return EXIT_FAILURE;
}
