// The part of the test host that plays the Remote Desktop client. Each command answers with the calls that the add-in
// made meanwhile.
#include "tests/win32/TestHost.h"

// After windows.h, whose types it uses.
#include <cchannel.h>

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

}  // namespace

TCommands ChannelCommands() {
    return {
        {"VirtualChannelEntry", Entry},
        {"InitEvent", InitEvent},
        {"Chunk", Chunk},
        {"EndWrites", EndWrites},
        {"FailWrites", [](auto& With) { return Numbers(std::exchange(Client.FailingWrites, std::stoi(With.at(0)))); }},
        {"CompleteAtOnce", [](auto&) { return Numbers(std::exchange(Client.CompletesAtOnce, true)); }},
    };
}
