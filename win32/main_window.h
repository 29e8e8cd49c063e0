// The main window, Form1: its controls under their designer names, made at
// their designed places from the layout table, and its commands, each bound
// to the window model in app/ as the Qt window binds its widgets.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/settings_store.h"
#include "app/window_fields.h"
#include "app/window_run.h"
#include "engine/report/result_file.h"
#include "win32/file_dialogs.h"
#include "win32/main_menu.h"
#include "win32/memo_edit.h"

namespace tavro::win32 {

class TReportWindow;

inline constexpr const wchar_t* kMainWindowCaption = L"TAVRO Compare 1.0";
inline constexpr const wchar_t* kCompareCaption = L"Compare!";
inline constexpr const wchar_t* kStopCaption = L"Stop";

class TMainWindow {
public:
    // Made hidden; remembered settings come from and go to `store`.
    explicit TMainWindow(std::unique_ptr<app::TSettingsStore> store);
    ~TMainWindow();
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    HWND Handle() const { return window_; }
    // After the window has gone (closed by any means); the program ends there.
    void SetOnDestroyed(std::function<void()> onDestroyed) { onDestroyed_ = std::move(onDestroyed); }
    bool IsDestroyed() const { return window_ == nullptr; }
    // For the message loop: keys that go to the Report window.
    bool TranslateDialogMessage(MSG& message);

    HWND Label1, Label2, Label3, Label4, Edit1, Button1, Edit2, Edit3, Button2, Button3, GroupBox1, Label5, Label6,
        Label7, CheckBox1, Edit4, CheckBox2, Edit5, GroupBox2, Memo1, Button4;
    TMainMenu MainMenu1;
    TFileDialog OpenDialog1{TFileDialog::dkOpen};
    TFileDialog SaveDialog1{TFileDialog::dkSave};

    bool RunIsGoing() const { return run_.IsRunning(); }
    app::TWindowRun& Run() { return run_; }
    const TResultPath& ResultPath() const { return resultPath_; }
    // What the window holds now, and showing a state (at start, and by Reset to Defaults).
    app::TWindowState State() const;
    void ShowState(const app::TWindowState& state);
    // Made when first asked for.
    TReportWindow& ReportWindow();
    // The scale of the layout: the font's text height over the designed 13.
    int TextHeight() const { return textHeight_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void FitClientArea();
    void Command(UINT id);
    // Runs a command; what escapes it goes to the error display.
    void RunHandler(const std::function<void()>& handler);
    // The key that "&Browser" underlines reaches Button1, never the later two.
    bool RouteMnemonic(const MSG& message);

    void Browse(HWND field);
    void CheckBox2Click();
    void Button4Click();
    void Close();
    void Poll();
    void SetRunning(bool running);
    void RunEnded();
    void ShowOptions();
    // Toggles from the item's ticked state, as a click on a checkable item does.
    bool Wanted(UINT id) const { return !IsChecked(MainMenu1.run, id); }
    bool AskCommand(UINT id, std::string& command, const wchar_t* title, const wchar_t* question);
    void AskTimeLimit(UINT id, const wchar_t* title, std::uint32_t& limitMs);
    void AskMegabytes(UINT id, const wchar_t* title, std::uint64_t& limitMb);
    void KeepFailingRounds();
    void CompareNumbers();
    void ShrinkFailingInput();
    void CpuTimeLimit();
    void StackLimit();

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    HICON icon_ = nullptr;
    int textHeight_ = 13;
    HWND lastFocus_ = nullptr;
    std::function<void()> onDestroyed_;
    TResultPath resultPath_;
    app::TRunMenuOptions options_;
    bool rememberSettings_ = false;
    std::unique_ptr<app::TSettingsStore> store_;
    bool saved_ = false;
    std::string startNotice_;  // about the remembered settings, shown once the window is up
    TMemoEdit memo_;
    // After the memo it writes to: a run still going is stopped first.
    app::TWindowRun run_;
    std::unique_ptr<TReportWindow> reportWindow_;
};

}  // namespace tavro::win32
