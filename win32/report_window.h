// The Report window: the current run's report (bounded, every failing
// round's block kept) in a virtual list, a progress line while the run goes
// and a summary line after it, what the run found after its rounds, and the
// failing rounds as a list; choosing one scrolls the report to its block and
// shows its details, with the kept input and outputs when there are some.
// Keys: Ctrl+Home, Ctrl+End, PgUp, PgDn, Ctrl+F (find, Enter or F3 for the
// next), Ctrl+C (the chosen rows).
#pragma once

#include <windows.h>

#include <string>

#include "app/window_run.h"

namespace tavro::win32 {

inline constexpr const wchar_t* kReportWindowCaption = L"TAVRO Compare Report";

class TReportWindow {
public:
    // Owned by `owner`: above it, and gone with it. Made hidden.
    TReportWindow(const app::TWindowRun& run, HWND owner, HFONT font);
    ~TReportWindow();
    TReportWindow(const TReportWindow&) = delete;
    TReportWindow& operator=(const TReportWindow&) = delete;

    void Show();
    bool IsVisible() const;
    // After new lines or rounds, and at the end of a run.
    void Refresh();
    bool TranslateDialogMessage(MSG& message);

    HWND Handle() const { return window_; }
    HWND StatusLine = nullptr, Findings = nullptr, Report = nullptr, FindField = nullptr, FailingCaption = nullptr,
         FailingRounds = nullptr, Details = nullptr;

    // Choosing the failing round at `index`, as a click in the list does.
    void ShowFailingRound(int index);
    // The first selected row of the report, or -1.
    int SelectedRow() const;
    void FindNext();
    void CopySelection();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();
    void ShowFind();
    void SelectRow(int row, bool atTop);

    const app::TWindowRun& run_;
    HWND window_ = nullptr;
    HFONT fixed_ = nullptr;
    std::wstring rowText_;  // the row the list is drawing
};

}  // namespace tavro::win32
