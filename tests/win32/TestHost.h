// A 32-bit host that loads the DLL and does what the tests in tests/wine tell it: a line in, with tabs between a
// command and its arguments, and a line out. It declares the exports for itself, as a host in another language would.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using TWords = std::vector<std::string>;
using TCommands = std::map<std::string, std::function<std::string(const TWords& Arguments)>>;

template <typename TResult = int, typename... TArguments>
TResult Call(const char* Name, TArguments... Arguments) {
    const auto address = GetProcAddress(GetModuleHandleA("Tessarin.dll"), Name);
    if (!address) throw std::runtime_error(std::string("no export ") + Name);
    return reinterpret_cast<TResult(__stdcall*)(TArguments...)>(reinterpret_cast<void*>(address))(Arguments...);
}

template <typename... TNumbers>
std::string Numbers(TNumbers... Values) {
    auto text = ((std::to_string(Values) + " ") + ...);
    text.pop_back();
    return text;
}

/// The compiler's win32 thread model has no std::thread.
class TThread {
public:
    explicit TThread(std::function<void()> Work) : FWork(std::move(Work)) {}

    void Join() {
        WaitForSingleObject(FHandle, INFINITE);
        CloseHandle(FHandle);
    }

private:
    static DWORD WINAPI Run(void* Self) {
        static_cast<TThread*>(Self)->FWork();
        return 0;
    }

    std::function<void()> FWork;
    HANDLE FHandle = CreateThread(nullptr, 0, Run, this, 0, nullptr);
};

TCommands ChannelCommands();
