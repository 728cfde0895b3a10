/*
 * Reads a command name and its arguments from each input line, looks the name up in one merged
 * table and prints what the handler returns. The handlers turn text into export calls, load and
 * unload modules, or count what the process holds. The loaded DLL, its engine and one static TUser
 * keep their state between lines, so the order of commands matters: LoadLibrary goes before any
 * export, and PressInDialog before the command that opens the dialog, which blocks the main thread
 * while the keys are pressed from another.
 */
#include "tests/win32/TestHost.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>

#include "tests/support/Bytes.h"

namespace {

std::string FileAndProductVersion(const TWords&) {
    std::vector<char> resource(GetFileVersionInfoSizeA("Tessarin.dll", nullptr));
    GetFileVersionInfoA("Tessarin.dll", 0, resource.size(), resource.data());
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(resource.data(), "\\", reinterpret_cast<void**>(&info), &size)) return "none";
    // Each version is packed into two 32-bit words, high half first: 0x00030000 and 0x0003000D
    // give 3 0 3 13.
    const auto parts = [](DWORD High, DWORD Low) {
        return Numbers(High >> 16, High & 0xFFFF, Low >> 16, Low & 0xFFFF);
    };
    return parts(info->dwFileVersionMS, info->dwFileVersionLS) + ", " +
           parts(info->dwProductVersionMS, info->dwProductVersionLS);
}

std::string ComResults(const TWords&) {
    const GUID any{};
    // Starts non-null, so that a 0 as the second number proves that the export cleared it.
    const void* object = &any;
    const auto result = Call<unsigned>("DllGetClassObject", &any, &any, &object);
    return Numbers(result, object != nullptr, Call("DllCanUnloadNow"), Call("DllRegisterServer"),
                   Call("DllUnregisterServer"));
}

/// How many blocks are allocated on the C run-time's heap, which the host and the DLL share.
std::string HeapBlocks(const TWords&) {
    int count = 0;
    // A zeroed block starts the walk at the first entry, and any status but _HEAPOK ends it, the
    // normal end included. The host's own blocks count too, so only a comparison of two answers
    // says anything.
    for (_HEAPINFO block{}; _heapwalk(&block) == _HEAPOK;) count += block._useflag == _USEDENTRY;
    return Numbers(count);
}

// Wine's GetProcessHandleCount always gives 0, so each likely value is tried.
std::string OpenHandles(const TWords&) {
    int count = 0;
    DWORD flags = 0;
    // Handle values are multiples of four. The call gives 1 for an open handle, so the sum is the
    // number open among these 256 values.
    for (ULONG value = 4; value <= 1024; value += 4) count += GetHandleInformation(ULongToHandle(value), &flags);
    return Numbers(count);
}

std::string FreeTlsSlots(const TWords&) {
    std::vector<DWORD> slots;
    // Takes slots until none is left, then gives them all back. A slot that the DLL had leaked
    // would lower the number by one.
    for (DWORD slot = TlsAlloc(); slot != TLS_OUT_OF_INDEXES; slot = TlsAlloc()) slots.push_back(slot);
    for (const auto slot : slots) TlsFree(slot);
    return Numbers(slots.size());
}

/// Gives 1 only if the module has really left the process.
std::string Unload(const char* Module) {
    // FreeLibrary succeeds even if it only drops one of several references, hence the second look
    // at the module.
    return Numbers(FreeLibrary(GetModuleHandleA(Module)) && !GetModuleHandleA(Module));
}

std::string UnloadSharedRuntime(const TWords&) {
    FreeLibrary(GetModuleHandleA("libgcc_s_dw2-1.dll"));  // the reference that it takes to itself
    return Unload("libgcc_s_dw2-1.dll");
}

std::string UnloadOnAnotherThread(const TWords&) {
    std::string result;
    // The DLL's detach runs on the thread that drops the last reference, here not the one that
    // called Initialize. Join must come before the return, because the thread writes to a local
    // variable.
    TThread([&] { result = Unload("Tessarin.dll"); }).Join();
    return result;
}

std::string StartPlugIn(const TWords&) {
    const auto start = GetProcAddress(LoadLibraryA("PlugIn.dll"), "Start");
    return start ? Numbers(reinterpret_cast<int (*)()>(reinterpret_cast<void*>(start))()) : "no plug-in";
}

/// Sits at the keyboard: waits for the port dialog, notes what it lists, and presses keys.
class TUser {
public:
    // Returns at once, so that the host can go on to the command that opens the dialog. The keys
    // are copied, because the arguments die with this command. PortsSeen must come before the next
    // Expect, which replaces the thread object without waiting for its thread.
    std::string Expect(const TWords& Keys) {
        FThread.emplace([this, Keys] { Act(Keys); });
        return "";
    }

    // Joining first makes FPorts complete and lets it do without a lock. Join also closes the
    // handle, so this works once for each Expect.
    std::string PortsSeen() {
        FThread->Join();
        return FPorts;
    }

private:
    void Act(const TWords& Keys) {
        GUITHREADINFO input{};
        input.cbSize = sizeof input;
        while (!IsWindowVisible(FindWindowA(nullptr, "Card reader")) || !GetGUIThreadInfo(FHostThread, &input) ||
               !input.hwndFocus) {
            Sleep(10);
        }
        FPorts.clear();
        std::array<char, 64> name{};
        // Past the last row LB_GETTEXT gives LB_ERR, which is negative and ends the loop.
        for (WPARAM row = 0; SendMessageA(input.hwndFocus, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&name)) > 0;
             ++row) {
            FPorts.append(name.data()).append(" ");
        }
        const std::map<std::string, WPARAM> codes{{"End", VK_END}, {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}};
        // Posted, not sent, so that the keys pass through the dialog's message loop, where Enter
        // and Escape get their meaning.
        for (const auto& key : Keys) PostMessageA(input.hwndFocus, WM_KEYDOWN, codes.at(key), 1);
    }

    // LibraryCommands constructs the user on the main thread, which also runs the commands and so
    // owns the dialog.
    DWORD FHostThread = GetCurrentThreadId();
    std::optional<TThread> FThread;
    std::string FPorts;
};

std::string Save(const TWords& With) {
    std::array<uint8_t, 1581> record{};
    std::ranges::copy(FromHex(With.at(0)), record.begin());
    // The array goes by value, so all 1581 bytes are put on the stack. Shorter input leaves zeros
    // at the end.
    return Numbers(Call("Save", record));
}

/// Shows the record between two bytes 23 that Load must leave alone.
std::string Load(const TWords&) {
    TBytes memory(1 + 1581 + 1, 0x23);
    const int result = Call("Load", &memory[1]);
    return Numbers(result) + " [" + Hex(memory) + "]";
}

std::string GetVariable(const TWords& With) {
    int code = 1;
    const auto* text = Call<const char*>("GetVariable", std::stoi(With.at(0)), &code);
    return Numbers(code) + " [" + text + "]";
}

TCommands LibraryCommands() {
    // Static, because the handlers use it long after this function has returned.
    static TUser user;
    return {
        {"LoadLibrary", [](auto&) { return Numbers(LoadLibraryA("Tessarin.dll") != nullptr); }},
        {"FreeLibrary", [](auto&) { return Unload("Tessarin.dll"); }},
        {"FreeLibraryOnAnotherThread", UnloadOnAnotherThread},
        {"LoadSharedRuntime", [](auto&) { return Numbers(LoadLibraryA(SHARED_RUNTIME) != nullptr); }},
        {"FreeSharedRuntime", UnloadSharedRuntime},
        {"StartPlugIn", StartPlugIn},
        {"ExitProcess", [](auto&) -> std::string { ExitProcess(0); }},
        {"GetVersion", [](auto&) { return Call<const char*>("GetVersion"); }},
        {"VersionResource", FileAndProductVersion},
        {"HeapBlocks", HeapBlocks},
        {"OpenHandles", OpenHandles},
        {"FreeTlsSlots", FreeTlsSlots},
        {"ComResults", ComResults},
        {"SetDecimalSeparator",
         [](auto& With) { return Numbers(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, With.at(0).c_str())); }},
        {"PressInDialog", [](auto& Keys) { return user.Expect(Keys); }},
        {"PortsInDialog", [](auto&) { return user.PortsSeen(); }},
    };
}

TCommands CardCommands() {
    return {
        {"Initialize",
         [](auto& With) {
             return Numbers(Call("Initialize", With.at(0).c_str(), std::stoi(With.at(1)), std::stoi(With.at(2)),
                                 std::stoi(With.at(3))));
         }},
        {"Finalize", [](auto&) { return Numbers(Call("Finalize")); }},
        {"SerialNumber",
         [](auto&) {
             // Starts at 1, so that a 0 beside a failure shows that the export cleared it.
             uint32_t serial = 1;
             const int result = Call("SerialNumber", 0, &serial);
             return Numbers(result, serial);
         }},
        {"Save", Save},
        {"Load", Load},
        {"GetVariable", GetVariable},
        {"SetVariable",
         [](auto& With) { return Numbers(Call("SetVariable", std::stoi(With.at(0)), With.at(1).c_str())); }},
        {"Matricula", [](auto& With) { return Numbers(Call("Matricula", With.at(0).c_str())); }},
        {"Format_Card", [](auto& With) { return Numbers(Call("Format_Card", With.at(0).c_str())); }},
        {"DesFormat_Card", [](auto&) { return Numbers(Call("DesFormat_Card")); }},
    };
}

}  // namespace

// An unknown command, a missing argument or a missing export throws, which ends the host with code
// 1.
int main() try {
    auto commands = LibraryCommands();
    commands.merge(CardCommands());
    commands.merge(ChannelCommands());
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string name;
        std::getline(words, name, '\t');
        TWords arguments;
        // Two tabs in a row give an empty argument, as for an empty key file name, but an empty
        // last argument is lost.
        for (std::string word; std::getline(words, word, '\t');) arguments.push_back(word);
        // The flush matters: the test waits for this line before it sends the next command.
        std::cout << commands.at(name)(arguments) << std::endl;
    }
} catch (const std::exception& failure) {
    std::cerr << "TestHost: " << failure.what() << '\n';
    return 1;
}
