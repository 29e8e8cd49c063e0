// tavro-compare.exe: the native window. Takes no arguments and ends with
// status 0 however it closes.
#include <windows.h>
#include <ole2.h>

#include <exception>
#include <memory>

#include "engine/platform/containment.h"
#include "win32/ini_settings_store.h"
#include "win32/main_window.h"
#include "win32/message_boxes.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    // Before any run: the programs get no error boxes of their own.
    tavro::platform::PrepareForRuns();
    try {
        OleInitialize(nullptr);  // the folder chooser and the file dialogs need COM on this thread
        tavro::win32::TMainWindow window(
            std::make_unique<tavro::win32::TIniSettingsStore>(tavro::win32::UserSettingsFile()));
        window.SetOnDestroyed([] { PostQuitMessage(0); });
        ShowWindow(window.Handle(), show);
        UpdateWindow(window.Handle());
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (window.TranslateDialogMessage(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    } catch (const std::exception& e) {
        tavro::win32::ShowErrorBox(nullptr, e.what());
    } catch (...) {
        tavro::win32::ShowErrorBox(nullptr, "");
    }
    return 0;
}
