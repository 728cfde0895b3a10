#pragma once

#include <ext/concurrence.h>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "Tessarin.h"

/// Joins chunks into requests, and keeps each reply for as long as the Remote Desktop client is writing it.
class TChannel {
public:
    /// Hands a reply to the client, and tells whether it was taken.
    using TWrite = std::function<bool(std::span<char> Reply)>;

    /// The last chunk of a request has it carried out and answered through Write.
    void Receive(std::string_view Chunk, bool First, bool Last, const TWrite& Write) noexcept;

    /// The client has finished with the reply at this address. It may say so at any time and on any thread, even from
    /// inside Write.
    void Release(const void* Reply) noexcept;

private:
    int32_t Append(std::string_view Chunk);
    void Send(std::string ReplyText, const TWrite& Write);
    void Keep(const std::shared_ptr<std::string>& Reply);

    std::string RequestText;
    int32_t FRequestCode = rcOk;  // why RequestText is incomplete, if it is

    // Held only to change FReplies, and never during Write, which may be waiting for a Release.
    __gnu_cxx::__mutex FRepliesLock;  // GCC 12's win32 thread model has no std::mutex
    std::map<const void*, std::shared_ptr<std::string>> FReplies;
};
