/*
 * Waits, and reads the decimal separator, through Win32.
 */
#include "platform/Machine.h"

#include <windows.h>

#include <array>

void Pause(std::chrono::milliseconds Duration) { Sleep(static_cast<DWORD>(Duration.count())); }

std::string DecimalSeparator() {
    std::array<char, 16> separator{};
    const int size = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator.data(), separator.size());
    // The size counts the NUL: 1 is an empty separator, 0 a failure.
    return size > 1 ? separator.data() : ".";
}
