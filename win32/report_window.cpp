/*
 * Builds and runs the Report window, which shows the state of a TWindowRun: a status line, a
 * findings box shown only when there are findings, a virtual list of report rows, a hidden find
 * field, the failing-rounds list and a details box. It reads everything from run_; Refresh pulls
 * in new rows, findings and rounds, and Layout places the controls whenever the size or visibility
 * of a control changes. Procedure passes messages to the object stored in GWLP_USERDATA. The
 * message loop must pass messages through TranslateDialogMessage so that Ctrl+F, F3, Ctrl+C and
 * Tab work.
 */
#include "win32/report_window.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "app/failing_rounds.h"
#include "win32/memo_edit.h"
#include "win32/resource_ids.h"
#include "win32/wide_text.h"

namespace tavro::win32 {

namespace {

constexpr const wchar_t* kClassName = L"TavroReportWindow";
constexpr int kMargin = 8;

// The buffer holds the text plus the null that GetWindowTextW writes; the string is built up to
// that null.
std::wstring TextOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    return text.data();
}

// Text for a multi-line box: CR LF between lines.
std::wstring BoxText(const std::string& text) {
    std::wstring out;
    for (wchar_t c : Wide(text)) {
        if (c == L'\r') continue;
        if (c == L'\n') out += L'\r';
        out += c;
    }
    return out;
}

// When nothing has changed, the control is left as it is, so repeated refreshes do not reset its
// selection.
void SetIfChanged(HWND control, const std::wstring& text) {
    if (TextOf(control) != text) SetWindowTextW(control, text.c_str());
}

// FindNext lowers both the needle and each row, which makes the search ignore case.
std::wstring Lower(std::wstring text) {
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
    // The class is registered once per process. A failure throws before the flag is set, so a
    // later window tries again.
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = kClassName;
    type.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_TAVRO), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    if (!RegisterClassExW(&type)) throw std::runtime_error("Cannot register the Report window's class");
    registered = true;
}

}  // namespace

TReportWindow::TReportWindow(const app::TWindowRun& run, HWND owner, HFONT font) : run_(run) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterWindowClass(instance, Procedure);
    // Passing this as the creation parameter lets Procedure bind the object at WM_NCCREATE, before
    // CreateWindowExW returns.
    window_ =
        CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, kReportWindowCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, 860, 560, owner, nullptr, instance, this);
    if (!window_) throw std::runtime_error("Cannot make the Report window");
    LOGFONTW base{};
    GetObjectW(font, sizeof base, &base);
    // The fixed-pitch font's height is one lower than the main font's lfHeight; for a character
    // height given as -13, that gives -14, a slightly larger face.
    fixed_ =
        CreateFontW(base.lfHeight - 1, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    // Controls are made at a placeholder size of 10 by 10; Layout gives them their real places.
    auto make = [&](DWORD exStyle, const wchar_t* type, const wchar_t* text, DWORD style, int id, HFONT with) {
        HWND control = CreateWindowExW(exStyle, type, text, WS_CHILD | style, 0, 0, 10, 10, window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        if (!control) throw std::runtime_error("Cannot make the Report window's controls");
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(with), FALSE);
        return control;
    };
    StatusLine = make(0, L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, IDC_REPORT_STATUS, font);
    // Findings starts hidden; Refresh shows it once the run has findings.
    Findings = make(WS_EX_CLIENTEDGE, L"EDIT", L"",
                    WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL,
                    IDC_REPORT_FINDINGS, fixed_);
    // An owner-data list holds only a row count and asks for each visible row's text through
    // LVN_GETDISPINFOW, so the report rows are never copied into the control.
    Report = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                  WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                  IDC_REPORT_ROWS, fixed_);
    ListView_SetExtendedListViewStyle(Report, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // A single, very wide column with no header lets each row show as one long line.
    column.cx = 2000;
    ListView_InsertColumn(Report, 0, &column);
    // FindField has no WS_VISIBLE; it appears only when ShowFind is called.
    FindField = make(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, IDC_REPORT_FIND, font);
    SendMessageW(FindField, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"Find in the report (Enter: next)"));
    FailingCaption =
        make(0, L"STATIC", L"Failing rounds:", WS_VISIBLE | SS_LEFTNOWORDWRAP, IDC_REPORT_FAILING_CAPTION, font);
    FailingRounds =
        make(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
             WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, IDC_REPORT_FAILING, font);
    Details = make(WS_EX_CLIENTEDGE, L"EDIT", L"",
                   WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL,
                   IDC_REPORT_DETAILS, fixed_);
    SendMessageW(Details, EM_SETLIMITTEXT, 0, 0);
    // Refresh may show Findings and lay out on its own; the Layout that follows places everything
    // at the starting size in any case.
    Refresh();
    Layout();
}

TReportWindow::~TReportWindow() {
    if (window_) DestroyWindow(window_);
    if (fixed_) DeleteObject(fixed_);
}

void TReportWindow::Show() {
    if (!window_) return;
    Refresh();
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(Report);
}

bool TReportWindow::IsVisible() const { return window_ && IsWindowVisible(window_); }

LRESULT CALLBACK TReportWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object pointer arrives with WM_NCCREATE; it is stored and window_ is set so that Handle
    // receives the messages sent during creation.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<TReportWindow*>(create->lpCreateParams)->window_ = window;
    }
    auto* self = reinterpret_cast<TReportWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE, or after WM_DESTROY has cleared window_, go to the
    // default procedure.
    if (!self || !self->window_) return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT TReportWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: Layout(); return 0;
    case WM_CLOSE:
        // Closing only hides it: it shows the run, which goes on.
        ShowWindow(window_, SW_HIDE);
        return 0;
    case WM_CTLCOLORSTATIC:
        // The read-only text boxes keep the look of text boxes.
        if (reinterpret_cast<HWND>(lParam) == Findings || reinterpret_cast<HWND>(lParam) == Details) {
            SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        break;
    case WM_COMMAND:
        // A new selection in the failing-rounds list shows that round.
        if (LOWORD(wParam) == IDC_REPORT_FAILING && HIWORD(wParam) == LBN_SELCHANGE)
            ShowFailingRound(static_cast<int>(SendMessageW(FailingRounds, LB_GETCURSEL, 0, 0)));
        // Enter in the find field.
        if (LOWORD(wParam) == IDOK && GetFocus() == FindField) FindNext();
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Only row-text requests from the report list are answered here; all other notifications
        // go to the default procedure.
        if (header->hwndFrom != Report || header->code != LVN_GETDISPINFOW) break;
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        if (!(info->item.mask & LVIF_TEXT) || info->item.cchTextMax <= 0) return 0;
        const auto row = static_cast<std::size_t>(info->item.iItem);
        // A row index at or past the count gets empty text. The text is cut to fit the list's
        // buffer with room for the null: with cchTextMax 260, at most 259 units are copied.
        rowText_ = row < run_.Report().RowCount() ? Wide(run_.Report().Row(row)) : std::wstring();
        const std::size_t room = static_cast<std::size_t>(info->item.cchTextMax) - 1;
        const std::size_t count = std::min(room, rowText_.size());
        rowText_.copy(info->item.pszText, count);
        info->item.pszText[count] = L'\0';
        return 0;
    }
    case WM_DESTROY:
        // With its owner, the main window.
        window_ = nullptr;
        return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

bool TReportWindow::TranslateDialogMessage(MSG& message) {
    // Messages for other windows return false, so the main window's loop handles them.
    if (!window_ || (message.hwnd != window_ && !IsChild(window_, message.hwnd))) return false;
    // These keys are checked before IsDialogMessageW, which would otherwise take them. Ctrl+C is
    // caught only in the list, so the edit boxes keep their own copy.
    if (message.message == WM_KEYDOWN) {
        const bool control = GetKeyState(VK_CONTROL) < 0;
        if (control && message.wParam == 'F') {
            ShowFind();
            return true;
        }
        if (message.wParam == VK_F3) {
            FindNext();
            return true;
        }
        if (control && message.wParam == 'C' && message.hwnd == Report) {
            CopySelection();
            return true;
        }
    }
    // IsDialogMessageW gives Tab navigation and turns Enter into WM_COMMAND with IDOK, which
    // Handle uses to find the next match.
    return IsDialogMessageW(window_, &message);
}

void TReportWindow::Layout() {
    RECT client{};
    GetClientRect(window_, &client);
    HDC dc = GetDC(window_);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(StatusLine, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    // Every size is derived from the line height of the status line's font. For example, with a
    // client width of 844, width is 828, the list is 496 wide, the right column starts at 512 and
    // is 324 wide.
    const int line = metrics.tmHeight + metrics.tmExternalLeading;
    const int width = client.right - 2 * kMargin;
    int top = kMargin;
    MoveWindow(StatusLine, kMargin, top, width, line + 4, TRUE);
    top += line + 4 + kMargin / 2;
    if (IsWindowVisible(Findings)) {
        MoveWindow(Findings, kMargin, top, width, 8 * line + 6, TRUE);
        top += 8 * line + 6 + kMargin / 2;
    }
    // Clamping to 0 gives zero-sized controls in a very small window, not negative sizes.
    const int height = std::max(0, static_cast<int>(client.bottom) - top - kMargin);
    const int leftWidth = width * 3 / 5;
    const int findHeight = IsWindowVisible(FindField) ? line + 8 : 0;
    // When the find field shows, the list gives up its height plus a 4-unit gap at the bottom.
    MoveWindow(Report, kMargin, top, leftWidth, std::max(0, height - findHeight - (findHeight ? 4 : 0)), TRUE);
    if (findHeight) MoveWindow(FindField, kMargin, top + height - findHeight, leftWidth, findHeight, TRUE);
    const int right = kMargin + leftWidth + kMargin;
    const int rightWidth = std::max(0, static_cast<int>(client.right) - right - kMargin);
    MoveWindow(FailingCaption, right, top, rightWidth, line + 2, TRUE);
    const int listTop = top + line + 4;
    // The failing-rounds list takes a quarter of the space below its caption; Details takes what
    // is left.
    const int listHeight = std::max(0, (height - line - 4) / 4);
    MoveWindow(FailingRounds, right, listTop, rightWidth, listHeight, TRUE);
    MoveWindow(Details, right, listTop + listHeight + 4, rightWidth,
               std::max(0, top + height - (listTop + listHeight + 4)), TRUE);
}

void TReportWindow::Refresh() {
    if (!window_) return;
    const int shown = ListView_GetItemCount(Report);
    const int top = ListView_GetTopIndex(Report);
    // A reader at the end follows the run; one who scrolled up stays where they are.
    const bool following = shown == 0 || top + ListView_GetCountPerPage(Report) >= shown;
    const int rows = static_cast<int>(run_.Report().RowCount());
    // The count changes without scrolling or a full invalidation; the invalidate that follows
    // repaints the visible rows.
    ListView_SetItemCountEx(Report, rows, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    InvalidateRect(Report, nullptr, FALSE);
    if (following && rows > 0) ListView_EnsureVisible(Report, rows - 1, FALSE);
    SetIfChanged(StatusLine, Wide(run_.StatusLine()));

    std::string found;
    // Findings are joined with LF, which BoxText turns into CR LF.
    for (const std::string& line : run_.Findings()) found += (found.empty() ? "" : "\n") + line;
    SetIfChanged(Findings, BoxText(found));
    const bool showFindings = !found.empty();
    // Showing or hiding Findings moves everything below it, hence the Layout.
    if (showFindings != static_cast<bool>(IsWindowVisible(Findings))) {
        ShowWindow(Findings, showFindings ? SW_SHOW : SW_HIDE);
        Layout();
    }

    const auto& failing = run_.FailingRounds();
    auto listed = static_cast<std::size_t>(SendMessageW(FailingRounds, LB_GETCOUNT, 0, 0));
    // A shorter list of rounds than the box holds means a new run: the box and Details are
    // cleared. Otherwise only rounds past those already listed are added, and earlier entries are
    // never rewritten.
    if (listed > failing.size()) {
        SendMessageW(FailingRounds, LB_RESETCONTENT, 0, 0);
        SetWindowTextW(Details, L"");
        listed = 0;
    }
    for (std::size_t i = listed; i < failing.size(); ++i)
        SendMessageW(FailingRounds, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(failing[i].ListText()).c_str()));
}

// The -1 index clears the selection and focus on every row before the chosen row gets both.
void TReportWindow::SelectRow(int row, bool atTop) {
    ListView_SetItemState(Report, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(Report, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(Report, row, FALSE);
    if (!atTop) return;
    RECT item{};
    if (!ListView_GetItemRect(Report, 0, &item, LVIR_BOUNDS)) return;
    const int itemHeight = item.bottom - item.top;
    // The list scrolls by pixels, taken from row 0's height: row 120 with the top at 100 and
    // 16-pixel rows scrolls by 320. This step is skipped when there is no row to measure.
    ListView_Scroll(Report, 0, (row - ListView_GetTopIndex(Report)) * itemHeight);
}

// Returns the first selected row, or -1 when none is selected.
int TReportWindow::SelectedRow() const { return ListView_GetNextItem(Report, -1, LVNI_SELECTED); }

void TReportWindow::ShowFailingRound(int index) {
    const auto& failing = run_.FailingRounds();
    // Out-of-range indexes, including the -1 that LB_GETCURSEL gives with nothing selected, are
    // ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= failing.size()) return;
    SendMessageW(FailingRounds, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    const app::TFailingRound& chosen = failing[static_cast<std::size_t>(index)];
    const std::uint32_t round = chosen.result.round;
    // A round with no row in the report still shows its details; only the list selection stays
    // where it was.
    if (auto row = run_.Report().RowOfRound(round)) SelectRow(static_cast<int>(*row), true);
    SetWindowTextW(Details, BoxText(app::RoundDetails(chosen, run_.Report().BlockOf(round))).c_str());
}

void TReportWindow::ShowFind() {
    if (!IsWindowVisible(FindField)) {
        ShowWindow(FindField, SW_SHOW);
        Layout();
    }
    SetFocus(FindField);
    // All of the field's text is selected, so typing replaces the previous search.
    SendMessageW(FindField, EM_SETSEL, 0, -1);
}

void TReportWindow::FindNext() {
    const std::wstring needle = Lower(TextOf(FindField));
    const auto rows = static_cast<int>(run_.Report().RowCount());
    if (needle.empty() || rows == 0) return;
    const int current = ListView_GetNextItem(Report, -1, LVNI_FOCUSED);
    // The search starts after the focused row and wraps around: with 10 rows and row 8 focused, it
    // checks rows 9, 0, 1 and so on up to 8. A sole match is therefore found again.
    const int start = current >= 0 ? current + 1 : 0;
    for (int i = 0; i < rows; ++i) {
        const int row = (start + i) % rows;
        if (Lower(Wide(run_.Report().Row(static_cast<std::size_t>(row)))).find(needle) != std::wstring::npos) {
            SelectRow(row, false);
            return;
        }
    }
}

void TReportWindow::CopySelection() {
    std::wstring text;
    // The selected rows are copied in list order and joined by CR LF.
    for (int row = ListView_GetNextItem(Report, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(Report, row, LVNI_SELECTED)) {
        if (!text.empty()) text += L"\r\n";
        text += Wide(run_.Report().Row(static_cast<std::size_t>(row)));
    }
    // With nothing selected, the clipboard is left untouched.
    if (text.empty() || !OpenClipboard(window_)) return;
    EmptyClipboard();
    // The copy includes the terminating null. After SetClipboardData succeeds, the clipboard owns
    // the memory; it is freed here only when that call fails.
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
        auto* into = static_cast<wchar_t*>(GlobalLock(memory));
        std::copy(text.c_str(), text.c_str() + text.size() + 1, into);
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
}

}  // namespace tavro::win32
