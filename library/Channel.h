#pragma once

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

    /// The client has finished with the reply at this address. It may say so from inside Write.
    void Release(const void* Reply) noexcept;

private:
    int32_t Append(std::string_view Chunk);
    void Send(std::string ReplyText, const TWrite& Write);

    std::string RequestText;
    int32_t FRequestCode = rcOk;  // why RequestText is incomplete, if it is
    std::map<const void*, std::shared_ptr<std::string>> FReplies;
};
