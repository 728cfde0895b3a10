// The dialog in which the user chooses a port.
#include "platform/win32/PortDialog.h"

#include <windows.h>

#include <array>
#include <charconv>
#include <map>
#include <string>

#include "platform/Machine.h"

namespace {

/// Port names by number, which puts COM9 before COM10.
using TPorts = std::map<uint16_t, std::string>;

// MachinePorts keeps no port numbered 0, so this dialog result cannot be mistaken for a port.
constexpr INT_PTR NoChoice = 0;

/// 0 for anything but "COM" and a port number.
uint16_t PortNumber(std::string_view Name) {
    constexpr std::string_view prefix = "COM";
    if (!Name.starts_with(prefix)) return 0;
    uint16_t number = 0;
    const auto* last = Name.data() + Name.size();
    // from_chars stops at the first character that is no digit, so "COM3x" gives 0. "COM70000"
    // overflows, which leaves number at 0.
    return std::from_chars(Name.data() + prefix.size(), last, number).ptr == last ? number : 0;
}

TPorts MachinePorts() {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, R"(HARDWARE\DEVICEMAP\SERIALCOMM)", 0, KEY_QUERY_VALUE, &opened)) return {};
    const std::unique_ptr<HKEY__, decltype(&RegCloseKey)> key(opened, RegCloseKey);

    TPorts ports;
    for (DWORD index = 0;; ++index) {
        std::array<char, MAX_PATH> device{};
        std::array<char, MAX_PATH> name{};
        // The call overwrites both sizes, so each round sets them anew.
        DWORD deviceSize = device.size();
        DWORD nameSize = name.size() - 1;  // the registry does not promise a NUL
        const auto status = RegEnumValueA(key.get(), index, device.data(), &deviceSize, nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(name.data()), &nameSize);
        // A value too large for the buffers is skipped and must not end the search.
        if (status == ERROR_MORE_DATA) continue;
        // The normal end is ERROR_NO_MORE_ITEMS. After another error, the ports found so far still
        // count.
        if (status != ERROR_SUCCESS) return ports;
        if (const auto number = PortNumber(name.data()); number != 0) ports[number] = name.data();
    }
}

void ShowPorts(HWND Dialog, const TPorts& Ports) {
    HWND list = GetDlgItem(Dialog, IDC_PORT_LIST);
    for (const auto& [number, name] : Ports) {
        // The list box tells in which row it put the name. That row carries the port number, so
        // the choice needs no second parsing.
        const auto row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), number);
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(Dialog, IDOK), !Ports.empty());
}

void EndWithSelectedPort(HWND Dialog) {
    HWND list = GetDlgItem(Dialog, IDC_PORT_LIST);
    const auto row = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // Without a selected row the dialog stays open.
    if (row != LB_ERR) EndDialog(Dialog, SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
}

INT_PTR CALLBACK PortDialogProc(HWND Dialog, UINT Message, WPARAM Command, LPARAM Ports) noexcept {
    if (Message == WM_INITDIALOG) {
        ShowPorts(Dialog, *reinterpret_cast<const TPorts*>(Ports));  // NOLINT(performance-no-int-to-ptr)
        return TRUE;
    }
    if (Message != WM_COMMAND) return FALSE;
    if (LOWORD(Command) == IDOK || Command == MAKEWPARAM(IDC_PORT_LIST, LBN_DBLCLK)) EndWithSelectedPort(Dialog);
    if (LOWORD(Command) == IDCANCEL) EndDialog(Dialog, NoChoice);
    return TRUE;
}

// Finds the DLL by the address of one of its own functions, since the dialog template is in its
// resources and not in the host's. The reference count stays as it is, so the handle needs no
// release.
HMODULE ThisLibrary() {
    HMODULE library = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<const char*>(&PortDialogProc), &library);
    return library;
}

}  // namespace

std::optional<uint16_t> ChoosePort() noexcept try {
    const auto ports = MachinePorts();
    // The call returns only after the dialog has ended, so the dialog can use ports by its
    // address.
    const auto choice = DialogBoxParamA(ThisLibrary(), MAKEINTRESOURCEA(IDD_PORTS), GetActiveWindow(), PortDialogProc,
                                        reinterpret_cast<LPARAM>(&ports));
    if (choice <= NoChoice) return std::nullopt;  // negative: the dialog could not be shown
    return static_cast<uint16_t>(choice);
} catch (const std::bad_alloc&) {
    return std::nullopt;
}
