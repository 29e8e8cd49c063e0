// Drives a running tavro-compare.exe from outside, as the shell test needs:
//   window_probe size                      prints the main window's client size, "WxH"
//   window_probe run GEN STD CONT ROUNDS   fills the fields, presses Compare!, waits for
//                                          the run to end and prints Memo1
// Exits 1 when the window is not there or the run does not end in time.
#include <windows.h>

#include <cstdio>
#include <string>

#include "win32/resource_ids.h"

namespace {

HWND MainWindow() { return FindWindowW(L"TForm1", L"TAVRO Compare 1.0"); }

std::wstring TextOf(HWND control) {
    const auto length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(control, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void Type(HWND window, int id, const wchar_t* text) {
    SendMessageW(GetDlgItem(window, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    HWND window = MainWindow();
    if (!window) {
        std::fprintf(stderr, "window_probe: no TAVRO Compare 1.0 window\n");
        return 1;
    }
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"size") {
        RECT client{};
        GetClientRect(window, &client);
        std::printf("%ldx%ld\n", client.right, client.bottom);
        return 0;
    }
    if (command == L"run" && argc == 6) {
        Type(window, IDC_EDIT3, argv[2]);
        Type(window, IDC_EDIT1, argv[3]);
        Type(window, IDC_EDIT2, argv[4]);
        Type(window, IDC_EDIT5, argv[5]);
        HWND compare = GetDlgItem(window, IDC_BUTTON4);
        SendMessageW(compare, BM_CLICK, 0, 0);
        // The caption reads "Stop" while the run goes on.
        for (int i = 0; i < 600 && TextOf(compare) != L"Compare!"; ++i) Sleep(100);
        if (TextOf(compare) != L"Compare!") {
            std::fprintf(stderr, "window_probe: the run did not end\n");
            return 1;
        }
        const std::wstring memo = TextOf(GetDlgItem(window, IDC_MEMO1));
        std::printf("%ls\n", memo.c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: window_probe size | run GEN STD CONT ROUNDS\n");
    return 2;
}
