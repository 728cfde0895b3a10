#include "platform/Machine.h"

#include <windows.h>

void Pause(std::chrono::milliseconds Duration) { Sleep(static_cast<DWORD>(Duration.count())); }
