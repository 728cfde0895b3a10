#include "library/Channel.h"

#include <mutex>

#include "library/Library.h"
#include "library/Requests.h"

namespace {

constexpr size_t MaxRequestLength = 65536;
constexpr int WriteAttempts = 20;

}  // namespace

void TChannel::Receive(std::string_view Chunk, bool First, bool Last, const TWrite& Write) noexcept {
    if (First) {
        RequestText.clear();
        FRequestCode = rcOk;
    }
    if (FRequestCode == rcOk) FRequestCode = Guarded([&] { return Append(Chunk); });
    if (!Last) return;

    // If even the reply cannot be made, there is no one left to tell.
    Guarded([&] {
        Send(FRequestCode == rcOk ? Answer(RequestText) : ErrorReply(FRequestCode), Write);
        return rcOk;
    });
}

void TChannel::Release(const void* Reply) noexcept {
    Guarded([&] {
        const std::lock_guard lock(FRepliesLock);
        FReplies.erase(Reply);
        return rcOk;
    });
}

int32_t TChannel::Append(std::string_view Chunk) {
    const auto text = Chunk.substr(0, Chunk.find('\0'));
    if (text.size() > MaxRequestLength - RequestText.size()) return rcBadArgument;
    RequestText += text;
    return rcOk;
}

// The reply is shared with this function, so that it outlasts an attempt that both releases it and fails.
void TChannel::Send(std::string ReplyText, const TWrite& Write) {
    const auto reply = std::make_shared<std::string>(std::move(ReplyText));
    for (int attempt = 0; attempt < WriteAttempts; ++attempt) {
        Keep(reply);
        if (Write(*reply)) return;
    }
    Release(reply->data());
}

void TChannel::Keep(const std::shared_ptr<std::string>& Reply) {
    const std::lock_guard lock(FRepliesLock);
    FReplies[Reply->data()] = Reply;
}
