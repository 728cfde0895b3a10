// The library's entry and unload, and the COM entry points.
#include <objbase.h>
#include <olectl.h>
#include <windows.h>

#include "library/Library.h"

namespace {

void LibraryProc(DWORD Reason) {
    if (Reason == DLL_PROCESS_DETACH) CardEngine.reset();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD Reason, void*) {
    if (Reason == DLL_PROCESS_ATTACH) CardEngine.emplace();
    LibraryProc(Reason);
    return TRUE;
}

// The library serves no COM class. These exist so that an installer which registers the DLL succeeds.

STDAPI DllGetClassObject(REFCLSID, REFIID, void** Interface) {  // NOLINT(readability-inconsistent-*)
    if (Interface) *Interface = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return S_OK; }

STDAPI DllRegisterServer() { return S_OK; }

STDAPI DllUnregisterServer() { return S_OK; }
