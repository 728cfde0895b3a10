// A plug-in that loads the DLL for itself and cleans up in its own detach. When the process ends, the loader detaches
// the DLL first, because it came last.
#include <array>
#include <cstdint>
#include <cstdio>

#include "tests/win32/TestHost.h"

namespace {

/// Reports the result of each export that needs the engine, Finalize first, and then the text from GetVariable.
void CleanUp() {
    const int finalized = Call("Finalize");
    uint32_t serial = 0;
    std::array<uint8_t, 1581> record{};
    int code = 1;
    const auto* text = Call<const char*>("GetVariable", 0, &code);
    const auto results =
        Numbers(finalized, code, Call("Initialize", "", 40, 57600, 0), Call("SerialNumber", 0, &serial),
                Call("Save", record), Call("Load", &record), Call("SetVariable", 0, "1"), Call("Matricula", "1"),
                Call("Format_Card", "1"), Call("DesFormat_Card"));
    std::printf("%s [%s]\n", results.c_str(), text);
    std::fflush(stdout);
}

}  // namespace

extern "C" __declspec(dllexport) int Start() {
    LoadLibraryA("Tessarin.dll");
    return Call("Initialize", "", 40, 57600, 0);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD Reason, void*) {
    if (Reason == DLL_PROCESS_DETACH) CleanUp();
    return TRUE;
}
