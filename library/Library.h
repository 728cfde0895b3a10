// What the library's entry, its exports and the add-in share.
#pragma once

#include <optional>

#include "engine/Conversions.h"
#include "engine/TessarinKRV.h"

/// The one card engine. It exists from the library's attach to its detach.
extern std::optional<TTessarinKRV> CardEngine;

/// The border that no exception crosses: gives the operation's result code, or the code for what it raised.
template <typename TOperation>
int32_t Guarded(TOperation Operation) noexcept {
    try {
        return Operation();
    } catch (const EConvertError&) {
        return rcBadArgument;
    } catch (const EPortFailure&) {
        return rcPortFailure;
    } catch (...) {
        return rcInternalError;
    }
}
