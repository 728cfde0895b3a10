// The C++ run-time that is linked into the DLL behaves as if it owned the process. This file makes a guest of it.
//
// With a newer compiler, take out each piece in turn. It is no longer needed if the test named above it, in
// tests/wine/LibraryTest.cpp, still passes.
#include <windows.h>

#include <array>
#include <atomic>

// NOLINTBEGIN(bugprone-reserved-identifier): the names are the run-time's
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

// LivesBesideTheCompilersSharedRuntime: if the start-up code finds libgcc_s_dw2-1.dll in the process, it registers our
// unwind tables there, where our own unwinder does not look, and the first exception aborts the host.
HMODULE WINAPI FindNoModule(const char* /*Name*/) { return nullptr; }

// LoadingItForEachJobLosesNothing, handles: the run-time's first semaphore is the unwinder's, which it never closes.
// The others are closed by their owners, so we must not. (A local static that is initialised at run time would add one
// that has no owner: the DLL has none.)
HANDLE UnwinderSemaphore;

HANDLE WINAPI CreateNotedSemaphore(SECURITY_ATTRIBUTES* Attributes, LONG Count, LONG MaxCount,
                                   const wchar_t* /*Name*/) {
    HANDLE semaphore = CreateSemaphoreA(Attributes, Count, MaxCount, nullptr);
    if (!UnwinderSemaphore) UnwinderSemaphore = semaphore;
    return semaphore;
}

// The unwinder takes its lock once more after this, but only a thread that has to wait for it needs the semaphore.
[[gnu::destructor]] void CloseUnwinderSemaphore() { CloseHandle(UnwinderSemaphore); }

// LoadingItForEachJobLosesNothing, heap: the emergency pool for exceptions is allocated at each load and never freed.
[[gnu::destructor]] void FreeEmergencyPool() { __gnu_cxx::__freeres(); }

// LoadingItForEachJobLosesNothing, TLS slots: the run-time would keep this state in emulated thread-local storage,
// which, once used, loses a slot, a semaphore, and the memory of other threads at the unload. A thread_local of ours
// would do the same.
struct TExceptionState {  // __cxa_eh_globals of the Itanium C++ ABI
    void* CaughtExceptions;
    unsigned UncaughtExceptions;
};

struct TThreadEntry {
    std::atomic<DWORD> Thread;  // 0 while the entry is free
    TExceptionState State;
};

// The first 64 threads that raise get a state each, in case a host does let their failing calls overlap. Later threads
// share one, which is enough: a state is empty between calls, and calls must not overlap.
constinit std::array<TThreadEntry, 64> ThreadEntries{};
constinit TExceptionState SharedState{};

TExceptionState& ThisThreadsExceptionState() {
    const DWORD self = GetCurrentThreadId();
    for (auto& entry : ThreadEntries) {
        DWORD owner = 0;
        if (entry.Thread.compare_exchange_strong(owner, self) || owner == self) return entry.State;
    }
    return SharedState;
}

}  // namespace

// With these defined, the linker leaves out the run-time's own.
extern "C" void* __cxa_get_globals() noexcept { return &ThisThreadsExceptionState(); }
extern "C" void* __cxa_get_globals_fast() noexcept { return &ThisThreadsExceptionState(); }
// NOLINTEND(bugprone-reserved-identifier)

// The run-time calls Windows through import slots, and these take the place of two of them, in this DLL alone.
// Our own code would get them too, so it must call neither function.
decltype(&GetModuleHandleA) GetModuleHandleSlot asm("__imp__GetModuleHandleA@4") = FindNoModule;
decltype(&CreateSemaphoreW) CreateSemaphoreSlot asm("__imp__CreateSemaphoreW@16") = CreateNotedSemaphore;
