// The part of the test host that plays the Remote Desktop client. Each command answers with the calls that the add-in
// made meanwhile.
#include "tests/win32/TestHost.h"

// After windows.h, whose types it uses.
#include <cchannel.h>

#include <array>
#include <atomic>
#include <span>
#include <utility>

namespace {

struct TWrite {
    std::string_view Data;
    void* UserData;
};

struct {
    bool GivesHandle = true;
    PCHANNEL_INIT_EVENT_FN OnInitEvent = nullptr;
    PCHANNEL_OPEN_EVENT_FN OnOpenEvent = nullptr;
    DWORD OpenHandle = 70;
    int FailingWrites = 0;
    bool CompletesAtOnce = false;
    std::function<void(TWrite)> Queue;  // takes the writes instead, while Flood runs
    std::vector<TWrite> Outstanding;
    std::string Calls;
} Client;

void Note(const char* Call, const std::string& Details) {
    Client.Calls.append(Client.Calls.empty() ? "" : "; ").append(Call).append(" ").append(Details);
}

std::string TakeCalls() { return std::exchange(Client.Calls, ""); }

UINT VCAPITYPE Init(void** Handle, PCHANNEL_DEF Channel, INT Count, ULONG Version, PCHANNEL_INIT_EVENT_FN Event) {
    Note("init", std::string(Channel->name) + " " + Numbers(Channel->options, Count, Version, *Handle != nullptr));
    Client.OnInitEvent = Event;
    if (Client.GivesHandle) *Handle = &Client;
    return CHANNEL_RC_OK;
}

// NOLINTNEXTLINE(readability-non-const-parameter)
UINT VCAPITYPE Open(void* InitHandle, DWORD* Handle, char* Name, PCHANNEL_OPEN_EVENT_FN Event) {
    if (InitHandle != &Client) return CHANNEL_RC_BAD_INIT_HANDLE;
    Note("open", std::string(Name) + " " + Numbers(*Handle));
    Client.OnOpenEvent = Event;
    *Handle = ++Client.OpenHandle;
    return CHANNEL_RC_OK;
}

UINT VCAPITYPE Close(DWORD Handle) {
    Note("close", Numbers(Handle));
    return CHANNEL_RC_OK;
}

void EndWrite(UINT Event, void* UserData) {
    Client.OnOpenEvent(Client.OpenHandle, Event, UserData, sizeof UserData, sizeof UserData, 0);
}

UINT VCAPITYPE Write(DWORD Handle, void* Data, ULONG Length, void* UserData) {
    if (Handle != Client.OpenHandle) return CHANNEL_RC_BAD_CHANNEL_HANDLE;
    if (Client.FailingWrites > 0) {
        --Client.FailingWrites;
        return CHANNEL_RC_NO_MEMORY;
    }
    const std::string_view text(static_cast<const char*>(Data), Length);
    if (Client.Queue) {
        Client.Queue({text, UserData});
        return CHANNEL_RC_OK;
    }
    Note(UserData == Data ? "write" : "write with other user data", std::string(text));
    if (Client.CompletesAtOnce) {
        EndWrite(CHANNEL_EVENT_WRITE_COMPLETE, UserData);
    } else {
        Client.Outstanding.push_back({text, UserData});
    }
    return CHANNEL_RC_OK;
}

std::string Entry(const TWords& With) {
    Client.GivesHandle = With.at(0) == "accept";
    static CHANNEL_ENTRY_POINTS table;
    table = {sizeof table, VIRTUAL_CHANNEL_VERSION_WIN2000, Init, Open, Close, Write};
    Note("result", Numbers(Call("VirtualChannelEntry", &table)));
    table = {};
    return TakeCalls();
}

std::string InitEvent(const TWords& With) {
    Client.OnInitEvent(&Client, std::stoul(With.at(0)), nullptr, 0);
    return TakeCalls();
}

std::string Chunk(const TWords& With) {
    auto data = With.at(1) + "beyond the length";
    Client.OnOpenEvent(Client.OpenHandle, CHANNEL_EVENT_DATA_RECEIVED, data.data(), With[1].size(), 0,
                       std::stoul(With[0]));
    return TakeCalls();
}

/// Only now reads the replies that it was handed, the latest first, and ends their writes with the given event.
std::string EndWrites(const TWords& With) {
    for (; !Client.Outstanding.empty(); Client.Outstanding.pop_back()) {
        Note("sent", std::string(Client.Outstanding.back().Data));
        EndWrite(std::stoul(With.at(0)), Client.Outstanding.back().UserData);
    }
    return TakeCalls();
}

/// Sends a number of requests, taking the given pairs of request and reply in turn, while a second thread reads the
/// replies and ends their writes. Answers with how many of the replies were as expected.
std::string Flood(const TWords& With) {
    const size_t count = std::stoul(With.at(0));
    const auto pair = [&](size_t Number) { return std::span(With).subspan(1 + 2 * Number % (With.size() - 1), 2); };
    std::array<TWrite, 64> queue{};
    std::atomic<size_t> queued = 0;
    std::atomic<size_t> ended = 0;
    size_t intact = 0;

    // Now and then a write waits for its own end, and so for all before it. That also keeps the queue from overflowing.
    Client.Queue = [&](TWrite Reply) {
        queue[queued % queue.size()] = Reply;
        if (++queued % queue.size() != 0) return;
        while (ended < queued) SwitchToThread();
    };
    TThread sender([&] {
        for (; ended < count; ++ended) {
            while (ended == queued) SwitchToThread();
            const auto reply = queue[ended % queue.size()];
            intact += reply.Data == pair(ended)[1];
            EndWrite(ended % 2 ? CHANNEL_EVENT_WRITE_COMPLETE : CHANNEL_EVENT_WRITE_CANCELLED, reply.UserData);
        }
    });
    for (size_t number = 0; number < count; ++number) Chunk({Numbers(CHANNEL_FLAG_ONLY), pair(number)[0]});
    sender.Join();
    Client.Queue = nullptr;
    return Numbers(intact);
}

}  // namespace

TCommands ChannelCommands() {
    return {
        {"VirtualChannelEntry", Entry},
        {"InitEvent", InitEvent},
        {"Chunk", Chunk},
        {"EndWrites", EndWrites},
        {"Flood", Flood},
        {"FailWrites", [](auto& With) { return Numbers(std::exchange(Client.FailingWrites, std::stoi(With.at(0)))); }},
        {"CompleteAtOnce", [](auto&) { return Numbers(std::exchange(Client.CompletesAtOnce, true)); }},
    };
}
