// The Remote Desktop client's side of the channel. Two events of one kind never overlap, so requests come one at a
// time. But a write may end on any thread, at any moment after it was handed over, even during a later request.
#include <windows.h>

// After windows.h, whose types it uses.
#include <cchannel.h>

#include "library/Channel.h"

namespace {

CHANNEL_ENTRY_POINTS Client;
CHANNEL_DEF ChannelDefinition;
DWORD ChannelOpenHandle;
TChannel Channel;

void VCAPITYPE VirtualChannelOpenEvent(DWORD OpenHandle, UINT Event, void* Data, UINT32 DataLength,
                                       UINT32 /*TotalLength*/, UINT32 DataFlags) noexcept {
    if (Event == CHANNEL_EVENT_WRITE_COMPLETE || Event == CHANNEL_EVENT_WRITE_CANCELLED) Channel.Release(Data);
    if (Event != CHANNEL_EVENT_DATA_RECEIVED) return;

    const std::string_view chunk(static_cast<const char*>(Data), Data ? DataLength : 0);
    Channel.Receive(chunk, DataFlags & CHANNEL_FLAG_FIRST, DataFlags & CHANNEL_FLAG_LAST, [=](std::span<char> Reply) {
        // The last argument comes back as the Data of the event that ends this write.
        return Client.pVirtualChannelWrite(OpenHandle, Reply.data(), Reply.size(), Reply.data()) == CHANNEL_RC_OK;
    });
}

// The reader does not follow the connection: it stays open until a request closes it.
void VCAPITYPE VirtualChannelInitEvent(void* InitHandle, UINT Event, void* /*Data*/, UINT /*DataLength*/) noexcept {
    if (Event == CHANNEL_EVENT_CONNECTED) {
        ChannelOpenHandle = 0;
        Client.pVirtualChannelOpen(InitHandle, &ChannelOpenHandle, ChannelDefinition.name, VirtualChannelOpenEvent);
    } else if (Event == CHANNEL_EVENT_DISCONNECTED) {
        Client.pVirtualChannelClose(ChannelOpenHandle);
    }
}

}  // namespace

extern "C" BOOL VCAPITYPE VirtualChannelEntry(PCHANNEL_ENTRY_POINTS EntryPoints) {
    if (!EntryPoints) return FALSE;
    Client = *EntryPoints;  // the client's own table lasts only for this call
    ChannelDefinition = {"CH_KRV", CHANNEL_OPTION_SHOW_PROTOCOL};

    void* initHandle = nullptr;
    Client.pVirtualChannelInit(&initHandle, &ChannelDefinition, 1, VIRTUAL_CHANNEL_VERSION_WIN2000,
                               VirtualChannelInitEvent);
    return initHandle != nullptr;
}
