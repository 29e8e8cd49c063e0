/*
 * Runs the main window. It registers the window class, creates the window with its menu, and lays
 * out the designed controls scaled to the font's text height. It then loads the remembered
 * settings into those controls and into options_. Compare starts a run in run_, whose worker
 * thread wakes the window with a posted message; a timer also polls, until Poll sees the run end
 * and unlocks the inputs. Menu commands change options_, and afterwards ShowOptions redraws every
 * Run item from it. Close stops any run and saves the settings exactly once, before the window is
 * destroyed.
 */
#include "win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/menu_values.h"
#include "app/remembered_settings.h"
#include "app/source_fields.h"
#include "engine/text/convert.h"
#include "engine/run/judge_limits.h"
#include "win32/message_boxes.h"
#include "win32/modal_answers.h"
#include "win32/report_window.h"
#include "win32/resource_ids.h"
#include "win32/text_prompt.h"
#include "win32/wide_text.h"
#include "win32/window_layout.h"

namespace tavro::win32 {

namespace {

constexpr const wchar_t* kClassName = L"TForm1";
// Private messages in the WM_APP range: the first is posted by the worker's wake-up, the second
// carries the start-up notice.
constexpr UINT kPollMessage = WM_APP + 1;
constexpr UINT kNoticeMessage = WM_APP + 2;
constexpr UINT_PTR kPollTimer = 1;
// Often enough to look live, seldom enough to cost a fast run nothing.
constexpr UINT kPollIntervalMs = 50;
// The ceiling for the polling interval that Poll stretches when updating the memo gets slow.
constexpr UINT kLongestPollIntervalMs = 2000;
// No WS_CLIPCHILDREN: the group boxes leave their inside to the window to paint, as in a dialog.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Lets dialog-style keyboard navigation treat this window's child controls as one set.
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

// Every item a run turns off: all of them but Report Window, which only shows the run.
constexpr UINT kMenuCommands[] = {
    IDM_RESET_TO_DEFAULTS,
    IDM_EXIT,
    IDM_ABOUT,
    IDM_STOP_AT_FIRST_FAILURE,
    IDM_KEEP_FAILING_ROUNDS,
    IDM_EXPAND_PLACEHOLDERS,
    IDM_SHRINK_FAILING_INPUT,
    IDM_FIND_SLOWEST_INPUT,
    IDM_CHECKER,
    IDM_COMPARE_TOKENS,
    IDM_COMPARE_NUMBERS,
    IDM_INTERACTOR,
    IDM_VALIDATOR,
    IDM_GENERATOR_TIME_LIMIT,
    IDM_STANDARD_TIME_LIMIT,
    IDM_CPU_TIME_LIMIT,
    IDM_MEMORY_LIMIT,
    IDM_OUTPUT_LIMIT,
    IDM_STACK_LIMIT,
    IDM_REMEMBER_SETTINGS,
};

std::wstring W(const std::string& text) { return Wide(text); }

// The buffer holds one more character than the length for the terminator; an empty control gives
// "".
std::string TextOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    return Utf8(text.data());
}

void SetText(HWND control, const std::string& text) { SetWindowTextW(control, W(text).c_str()); }

bool Ticked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetTicked(HWND box, bool ticked) { SendMessageW(box, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0); }

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
    // The class is registered once per process. If registration throws, the flag stays false, so a
    // later window tries again.
    static bool registered = false;
    if (registered) return;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // COLOR_BTNFACE + 1 is the Win32 convention for naming a system colour as the class background
    // brush.
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = kClassName;
    // LR_SHARED icons belong to the system and are never destroyed here.
    type.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_TAVRO), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    type.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TAVRO), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                      GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (!RegisterClassExW(&type)) throw std::runtime_error("Cannot register the main window's class");
    registered = true;
}

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // If the screen reports no DPI, 96 is used as the fallback.
    return dpi > 0 ? dpi : 96;
}

}  // namespace

TMainWindow::TMainWindow(std::unique_ptr<app::TSettingsStore> store) : store_(std::move(store)), run_(memo_) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The order matters. The window passes this as its creation parameter so that Procedure can
    // bind it. The font and text height need the window, the controls need the font, and the
    // client area is sized last.
    RegisterWindowClass(instance, Procedure);
    MainMenu1 = CreateMainMenu();
    window_ = CreateWindowExW(kExStyle, kClassName, kMainWindowCaption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              kDesignedClientSize.cx, kDesignedClientSize.cy, nullptr, MainMenu1.bar, instance, this);
    if (!window_) {
        // No window took the menu, so it must be freed here.
        DestroyMenu(MainMenu1.bar);
        throw std::runtime_error("Cannot make the main window");
    }
    font_ = CreateWindowFont(ScreenDpi());
    textHeight_ = win32::TextHeight(window_, font_);
    CreateControls();
    FitClientArea();
    memo_.Attach(Memo1);
    HWND self = window_;
    // From the worker thread, which run_ joins before this object goes.
    run_.SetWakeUp([self] { PostMessageW(self, kPollMessage, 0, 0); });
    // Fields naming source files are built first, as tavro builds them.
    run_.SetCommandPreparer(app::BuildSourceFields);
    std::string notice;
    ShowState(app::LoadSettings(*store_, &notice));
    // Told once the message loop runs, with the window shown for the box to stand over.
    if (!notice.empty()) {
        startNotice_ = notice;
        PostMessageW(window_, kNoticeMessage, 0, 0);
    }
    SetFocus(Edit1);
}

TMainWindow::~TMainWindow() {
    // The report window goes first because this window owns it. The font is deleted last, after
    // every control that used it has been destroyed.
    reportWindow_.reset();
    if (window_) DestroyWindow(window_);
    if (font_) DeleteObject(font_);
}

void TMainWindow::CreateControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    struct TMade {
        int id;
        HWND* into;
    };
    // Maps each designed control ID to the member that keeps its handle.
    const TMade made[] = {
        {IDC_LABEL1, &Label1},       {IDC_LABEL2, &Label2},   {IDC_LABEL3, &Label3},       {IDC_LABEL4, &Label4},
        {IDC_EDIT1, &Edit1},         {IDC_BUTTON1, &Button1}, {IDC_EDIT2, &Edit2},         {IDC_EDIT3, &Edit3},
        {IDC_BUTTON2, &Button2},     {IDC_BUTTON3, &Button3}, {IDC_GROUPBOX1, &GroupBox1}, {IDC_LABEL5, &Label5},
        {IDC_LABEL6, &Label6},       {IDC_LABEL7, &Label7},   {IDC_CHECKBOX1, &CheckBox1}, {IDC_EDIT4, &Edit4},
        {IDC_CHECKBOX2, &CheckBox2}, {IDC_EDIT5, &Edit5},     {IDC_GROUPBOX2, &GroupBox2}, {IDC_MEMO1, &Memo1},
        {IDC_BUTTON4, &Button4},
    };
    // Turns a designed length into pixels for the current text height.
    auto s = [this](int length) { return Scaled(length, textHeight_); };
    for (const TControlPlace& place : DesignedControls()) {
        int left = place.left, top = place.top;
        // Controls in a group box sit on the window, so that their commands reach it; placed as in the box.
        for (const TControlPlace& group : DesignedControls())
            if (group.id == place.groupId) left += group.left, top += group.top;
        // Buttons, check boxes and group boxes all use the BUTTON class; only their styles differ.
        const wchar_t* type = L"BUTTON";
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        switch (place.kind) {
        case TControlKind::Label:
            type = L"STATIC";
            // SS_NOPREFIX shows an "&" in a label's text as itself instead of underlining the next
            // letter.
            style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
            break;
        case TControlKind::Edit:
            type = L"EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case TControlKind::Memo:
            type = L"EDIT";
            style |= WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case TControlKind::Button: style |= WS_TABSTOP | BS_PUSHBUTTON; break;
        case TControlKind::CheckBox: style |= WS_TABSTOP | BS_AUTOCHECKBOX; break;
        case TControlKind::GroupBox: style |= BS_GROUPBOX; break;
        }
        HWND control =
            CreateWindowExW(exStyle, type, place.text, style, s(left), s(top), s(place.width), s(place.height), window_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)), instance, nullptr);
        if (!control) throw std::runtime_error("Cannot make the window's controls");
        // FALSE: the control is not redrawn now, since it has only just been made.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        // The designed lines of the hint fill Memo1's width: no right margin, as in the original.
        if (place.kind == TControlKind::Memo)
            SendMessageW(control, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(2, 0));
        if (place.kind == TControlKind::Label) {
            // Labels fit their captions, as the designed ones did: this Tahoma may run
            // a pixel or two wider than the one the layout was drawn with.
            std::wstring caption = place.text;
            while (!caption.empty() && caption.back() == L' ') caption.pop_back();
            HDC dc = GetDC(control);
            HGDIOBJ old = SelectObject(dc, font_);
            SIZE extent{};
            GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
            SelectObject(dc, old);
            ReleaseDC(control, dc);
            // A label is only ever widened, never narrowed; its height stays as designed.
            if (extent.cx > s(place.width))
                SetWindowPos(control, nullptr, 0, 0, extent.cx, s(place.height), SWP_NOMOVE | SWP_NOZORDER);
        }
        for (const TMade& m : made)
            if (m.id == place.id) *m.into = control;
    }
}

// Asks for the frame that fits the scaled client area with a menu bar, then measures the client
// area that resulted and corrects once. For example, if the menu wraps onto a second row 20 pixels
// high, dy is 20 and the window grows by 20.
void TMainWindow::FitClientArea() {
    const int width = Scaled(kDesignedClientSize.cx, textHeight_);
    const int height = Scaled(kDesignedClientSize.cy, textHeight_);
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, kStyle, TRUE, kExStyle);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that takes more room than one row, or a frame the system
    // draws otherwise, shows in the client area: make up the difference.
    RECT client{};
    GetClientRect(window_, &client);
    const int dx = width - client.right, dy = height - client.bottom;
    if (dx != 0 || dy != 0)
        SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left + dx, frame.bottom - frame.top + dy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK TMainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // WM_NCCREATE is the first message that carries the creation parameter. Setting window_
        // here lets Handle serve the messages that arrive before CreateWindowExW returns.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<TMainWindow*>(create->lpCreateParams)->window_ = window;
    }
    auto* self = reinterpret_cast<TMainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages before the binding, and those after WM_DESTROY clears window_, go to the default
    // procedure.
    if (!self || !self->window_) return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT TMainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Enter and Escape send IDOK and IDCANCEL: no button is the default or the cancel one.
        if (lParam == 0 || HIWORD(wParam) == BN_CLICKED) Command(LOWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
        // Memo1 is read-only, not disabled: it keeps the window-text look of a text box.
        if (reinterpret_cast<HWND>(lParam) == Memo1) {
            SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            // The brush belongs to the system and must not be deleted.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        break;
    case WM_ACTIVATE:
        // Focus comes back where it was, as in a dialog; the first time to Edit1.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Focus is remembered only while it sits inside this window.
            if (focus && IsChild(window_, focus)) lastFocus_ = focus;
        } else {
            // The fallback chain is the remembered control, then Edit1, then Button4. During a run
            // the inputs are disabled, so focus lands on Button4.
            HWND focus = lastFocus_ && IsWindowEnabled(lastFocus_) ? lastFocus_ : Edit1;
            SetFocus(IsWindowEnabled(focus) ? focus : Button4);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kPollTimer) Poll();
        return 0;
    case kPollMessage: Poll(); return 0;
    case kNoticeMessage:
        // std::exchange empties the notice, so it is shown at most once.
        if (!startNotice_.empty()) ShowWarningBox(window_, std::exchange(startNotice_, std::string()));
        return 0;
    case WM_CLOSE: Close(); return 0;
    case WM_ENDSESSION:
        // A nonzero wParam means the session really ends, so the settings are saved through Close.
        if (wParam) Close();
        return 0;
    case WM_DESTROY: {
        KillTimer(window_, kPollTimer);
        // Clearing window_ makes Close, the menu refresh after Command and TranslateDialogMessage
        // do nothing from now on.
        window_ = nullptr;
        if (onDestroyed_) onDestroyed_();
        return 0;
    }
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// Returns true when the message was consumed. It tries the B mnemonic first, then the report
// window's own keys, then Tab and arrow navigation in this window.
bool TMainWindow::TranslateDialogMessage(MSG& message) {
    if (!window_) return false;
    if (RouteMnemonic(message)) return true;
    if (reportWindow_ && reportWindow_->TranslateDialogMessage(message)) return true;
    return IsDialogMessageW(window_, &message);
}

bool TMainWindow::RouteMnemonic(const MSG& message) {
    if (message.message != WM_SYSCHAR && message.message != WM_CHAR) return false;
    // Alt+B anywhere in this window, or a bare B while a button-class control has focus, presses
    // Button1.
    if (message.wParam != L'b' && message.wParam != L'B') return false;
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
    if (message.message == WM_CHAR) {
        // A bare letter is a mnemonic only where no text is typed: on a button or check box.
        wchar_t type[16] = {};
        GetClassNameW(message.hwnd, type, 16);
        // The Button class covers push buttons, check boxes and group boxes; every other class,
        // such as the edits, takes the letter as typed text.
        if (lstrcmpiW(type, L"Button") != 0) return false;
    }
    // While Button1 is disabled during a run, the key is still consumed but does nothing.
    if (!IsWindowEnabled(Button1)) return true;
    SetFocus(Button1);
    SendMessageW(Button1, BM_CLICK, 0, 0);
    return true;
}

void TMainWindow::RunHandler(const std::function<void()>& handler) {
    // Catches everything so that no exception leaves through the window procedure; the user sees a
    // box instead.
    try {
        handler();
    } catch (const std::exception& e) {
        ShowErrorBox(window_, e.what());
    } catch (...) {
        ShowErrorBox(window_, "");
    }
}

// Gathers everything that is saved or run: the field texts, both check boxes, the result path, the
// menu options and the remember choice.
app::TWindowState TMainWindow::State() const {
    app::TWindowState state;
    app::TWindowFields& f = state.fields;
    f.standard = TextOf(Edit1);
    f.contestant = TextOf(Edit2);
    f.generator = TextOf(Edit3);
    f.timeLimit = TextOf(Edit4);
    f.repeatCount = TextOf(Edit5);
    f.ignoreSpace = Ticked(CheckBox1);
    f.saveResult = Ticked(CheckBox2);
    f.resultPath = resultPath_.ResultPath();
    state.options = options_;
    state.rememberSettings = rememberSettings_;
    return state;
}

void TMainWindow::ShowState(const app::TWindowState& state) {
    const app::TWindowFields& f = state.fields;
    SetText(Edit1, f.standard);
    SetText(Edit2, f.contestant);
    SetText(Edit3, f.generator);
    SetText(Edit4, f.timeLimit);
    SetText(Edit5, f.repeatCount);
    SetTicked(CheckBox1, f.ignoreSpace);
    // An empty result path leaves the one already held. The path is set before CheckBox2 because
    // CheckBox2's tick depends on it.
    if (!f.resultPath.empty()) resultPath_.SetResultPath(f.resultPath);
    // A name is at hand: BM_SETCHECK asks for no dialog.
    SetTicked(CheckBox2, f.saveResult && !resultPath_.ResultPath().empty());
    options_ = state.options;
    rememberSettings_ = state.rememberSettings;
    ShowOptions();
}

void TMainWindow::ShowOptions() {
    const app::TRunMenuOptions& o = options_;
    HMENU run = MainMenu1.run;
    // The time limits use kNoTimeLimit to mean none, while the CPU, memory and output limits use
    // 0.
    auto ms = [](std::uint32_t v) { return std::to_wstring(v) + L" ms"; };
    auto mb = [](std::uint64_t v) { return std::to_wstring(v) + L" MB"; };
    Tick(run, IDM_STOP_AT_FIRST_FAILURE, o.stopAtFirstFailure);
    ShowItem(run, IDM_KEEP_FAILING_ROUNDS, L"&Keep Failing Rounds\u2026", o.keepFailingRounds, W(o.keepDir));
    Tick(run, IDM_EXPAND_PLACEHOLDERS, o.expandPlaceholders);
    ShowItem(run, IDM_SHRINK_FAILING_INPUT, L"S&hrink Failing Input\u2026", o.shrink,
             std::to_wstring(o.shrinkTimeSeconds) + L" s");
    Tick(run, IDM_FIND_SLOWEST_INPUT, o.findSlowest);
    ShowItem(run, IDM_CHECKER, L"&Checker\u2026", !o.checker.empty(), W(o.checker));
    // Both compare items are ticked only while no checker is set: a checker overrides the compare
    // mode.
    Tick(run, IDM_COMPARE_TOKENS, o.checker.empty() && o.compareMode == TCompareMode::Tokens);
    char eps[64];
    // std::to_chars gives the shortest form, so 1e-6 shows as "1e-06". If conversion fails, the
    // value text is empty and only the caption shows.
    auto [end, error] = std::to_chars(eps, eps + sizeof eps, o.floatEps);
    ShowItem(run, IDM_COMPARE_NUMBERS, L"Compare &Numbers Within\u2026",
             o.checker.empty() && o.compareMode == TCompareMode::Float,
             error == std::errc() ? W(std::string(eps, end)) : L"");
    ShowItem(run, IDM_INTERACTOR, L"&Interactor\u2026", !o.interactor.empty(), W(o.interactor));
    ShowItem(run, IDM_VALIDATOR, L"&Validator\u2026", !o.validator.empty(), W(o.validator));
    ShowItem(run, IDM_GENERATOR_TIME_LIMIT, L"&Generator Time Limit\u2026", o.generatorTimeLimitMs != kNoTimeLimit,
             ms(o.generatorTimeLimitMs));
    ShowItem(run, IDM_STANDARD_TIME_LIMIT, L"&Standard Program Time Limit\u2026", o.standardTimeLimitMs != kNoTimeLimit,
             ms(o.standardTimeLimitMs));
    ShowItem(run, IDM_CPU_TIME_LIMIT, L"C&PU Time Limit\u2026", o.cpuTimeLimitMs != 0, ms(o.cpuTimeLimitMs));
    ShowItem(run, IDM_MEMORY_LIMIT, L"&Memory Limit\u2026", o.memoryLimitMb != 0, mb(o.memoryLimitMb));
    ShowItem(run, IDM_OUTPUT_LIMIT, L"&Output Limit\u2026", o.outputLimitMb != 0, mb(o.outputLimitMb));
    ShowItem(run, IDM_STACK_LIMIT, L"Stack &Limit\u2026", !o.stackLimit.empty(),
             o.stackLimit == "unlimited" ? W(o.stackLimit) : W(o.stackLimit + " MB"));
    Tick(run, IDM_REMEMBER_SETTINGS, rememberSettings_);
}

TReportWindow& TMainWindow::ReportWindow() {
    // Made on first use and kept until the window closes, so its contents survive being hidden.
    if (!reportWindow_) reportWindow_ = std::make_unique<TReportWindow>(run_, window_, font_);
    return *reportWindow_;
}

void TMainWindow::Command(UINT id) {
    RunHandler([this, id] {
        switch (id) {
        case IDC_BUTTON1: Browse(Edit1); break;
        case IDC_BUTTON2: Browse(Edit2); break;
        case IDC_BUTTON3: Browse(Edit3); break;
        case IDC_CHECKBOX2: CheckBox2Click(); break;
        case IDC_BUTTON4: Button4Click(); break;
        case IDM_EXIT: Close(); break;
        case IDM_ABOUT: ShowAboutBox(window_); break;
        case IDM_RESET_TO_DEFAULTS: {
            app::TWindowState defaults;
            defaults.rememberSettings = rememberSettings_;  // a choice about starts, not about runs
            ShowState(defaults);
            break;
        }
        // Simple toggles store the value Wanted returns. The tick itself is redrawn by ShowOptions
        // after the switch.
        case IDM_STOP_AT_FIRST_FAILURE: options_.stopAtFirstFailure = Wanted(id); break;
        case IDM_KEEP_FAILING_ROUNDS: KeepFailingRounds(); break;
        case IDM_EXPAND_PLACEHOLDERS: options_.expandPlaceholders = Wanted(id); break;
        case IDM_SHRINK_FAILING_INPUT: ShrinkFailingInput(); break;
        case IDM_FIND_SLOWEST_INPUT: options_.findSlowest = Wanted(id); break;
        case IDM_CHECKER:
            if (AskCommand(id, options_.checker, L"Checker",
                           L"Checker's command line, run as CMD input output answer (exit 0: accepted, 1 or 2: "
                           L"wrong):"))
                options_.compareMode = TCompareMode::Bytes;
            break;
        case IDM_COMPARE_TOKENS: {
            const bool wanted = Wanted(id);
            options_.compareMode = wanted ? TCompareMode::Tokens : TCompareMode::Bytes;
            // Ticking Compare Tokens drops the checker; unticking it falls back to byte
            // comparison.
            if (wanted) options_.checker.clear();
            break;
        }
        case IDM_COMPARE_NUMBERS: CompareNumbers(); break;
        case IDM_INTERACTOR:
            AskCommand(id, options_.interactor, L"Interactor",
                       L"Interactor's command line, run as CMD input output [answer] and talking with the "
                       L"contestant's program through its standard input and output (exit 0: accepted, 1 or 2: "
                       L"wrong). The Standard Program may then be left empty; when given, its output is the "
                       L"answer:");
            break;
        case IDM_VALIDATOR:
            AskCommand(id, options_.validator, L"Validator",
                       L"Validator's command line, reading each input on its standard input (exit 0: valid):");
            break;
        case IDM_GENERATOR_TIME_LIMIT: AskTimeLimit(id, L"Generator Time Limit", options_.generatorTimeLimitMs); break;
        case IDM_STANDARD_TIME_LIMIT:
            AskTimeLimit(id, L"Standard Program Time Limit", options_.standardTimeLimitMs);
            break;
        case IDM_CPU_TIME_LIMIT: CpuTimeLimit(); break;
        case IDM_MEMORY_LIMIT: AskMegabytes(id, L"Memory Limit", options_.memoryLimitMb); break;
        case IDM_OUTPUT_LIMIT: AskMegabytes(id, L"Output Limit", options_.outputLimitMb); break;
        case IDM_STACK_LIMIT: StackLimit(); break;
        case IDM_REMEMBER_SETTINGS: rememberSettings_ = Wanted(id); break;
        case IDM_REPORT_WINDOW: ReportWindow().Show(); break;
        default: break;
        }
    });
    // The menu shows the options as they are now, also after a handler that threw.
    if (window_) ShowOptions();
}

void TMainWindow::Browse(HWND field) {
    // A cancelled dialog leaves the field unchanged.
    if (OpenDialog1.Execute(window_)) SetWindowTextW(field, OpenDialog1.FileName().c_str());
}

void TMainWindow::CheckBox2Click() {
    // An auto check box has already changed state when the click arrives, so this reads the new
    // state. Unticking keeps resultPath_ for next time.
    if (!Ticked(CheckBox2)) return;
    if (SaveDialog1.Execute(window_)) {
        resultPath_.SetResultPath(Utf8(SaveDialog1.FileName()));
        return;
    }
    // BM_SETCHECK fires no click: the handler that would find the box unticked is not needed.
    SetTicked(CheckBox2, false);
}

void TMainWindow::Button4Click() {
    if (run_.IsRunning()) {
        // Stop only asks the run to end; Poll notices the end and restores the window.
        run_.Stop();
        return;
    }
    run_.Start(State());
    // The timer is a fallback beside the worker's posted wake-ups, so progress is shown even
    // between them.
    SetTimer(window_, kPollTimer, kPollIntervalMs, nullptr);
    SetRunning(true);
    if (reportWindow_) reportWindow_->Refresh();
}

void TMainWindow::Close() {
    if (!window_) return;
    if (run_.IsRunning()) {
        // StopAndWait blocks until the worker has finished. Poll is not called afterwards, so this
        // run's warnings and end-of-run question are not shown.
        run_.StopAndWait();
        KillTimer(window_, kPollTimer);
        if (reportWindow_) reportWindow_->Refresh();
    }
    // Saved however the window closes: menu, close button, window manager, end of session.
    if (!saved_) {
        // saved_ makes the settings save at most once, even when Close is reached again by another
        // route.
        saved_ = true;
        const std::string error = app::SaveSettings(*store_, State());
        if (!error.empty()) ShowWarningBox(window_, error);
    }
    // The report window is destroyed before its owner.
    reportWindow_.reset();
    DestroyWindow(window_);
}

void TMainWindow::Poll() {
    // A wake-up still queued after the run has ended is ignored here.
    if (!run_.IsRunning()) return;
    const auto start = std::chrono::steady_clock::now();
    const bool ended = run_.Poll();
    if (reportWindow_) reportWindow_->Refresh();
    if (!ended) {
        // A box of many wrapped lines takes longer to change the longer it is: the
        // window's thread spends at most a fifth of its time on it, in bigger batches.
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // The interval is four times the last update's cost, limited to 50–2000 ms. For example,
        // an update taking 30 ms waits 120 ms, one taking 5 ms waits 50 ms, and one taking 800 ms
        // waits 2000 ms. SetTimer with the same ID replaces the previous interval.
        const auto interval = std::clamp<long long>(4 * took.count(), kPollIntervalMs, kLongestPollIntervalMs);
        SetTimer(window_, kPollTimer, static_cast<UINT>(interval), nullptr);
        return;
    }
    KillTimer(window_, kPollTimer);
    // The inputs are unlocked before any warning box is shown, and the report question comes last.
    SetRunning(false);
    for (const std::string& warning : run_.TakeWarnings()) ShowWarningBox(window_, warning);
    RunEnded();
}

void TMainWindow::SetRunning(bool running) {
    for (HWND input : {Edit1, Edit2, Edit3, Edit4, Edit5, Button1, Button2, Button3, CheckBox1, CheckBox2})
        EnableWindow(input, !running);
    // A by-command lookup on the bar also finds items inside its popups, so every Run, File and
    // Help item is reached through the bar.
    for (UINT command : kMenuCommands) Enable(MainMenu1.bar, command, !running);
    DrawMenuBar(window_);
    // The same button starts and stops, so its caption follows the state.
    SetWindowTextW(Button4, running ? kStopCaption : kCompareCaption);
    // The keys must not be left with a control that takes none.
    HWND focus = GetFocus();
    if (running && (!focus || (IsChild(window_, focus) && !IsWindowEnabled(focus)))) SetFocus(Button4);
}

void TMainWindow::RunEnded() {
    const auto& failing = run_.FailingRounds();
    // The question is asked only when rounds failed, the report window is not already showing, and
    // options_.AnyOn() holds.
    if (failing.empty() || (reportWindow_ && reportWindow_->IsVisible()) || !options_.AnyOn()) return;
    // For example: "3 of 100 rounds failed. Open the Report window?"
    const std::string question = std::to_string(failing.size()) + " of " + std::to_string(run_.Tally().rounds) +
                                 " rounds failed. Open the Report window?";
    if (AskYesNo(window_, question)) ReportWindow().Show();
}

// Unticking forgets the command; a cancelled or empty answer leaves the item unticked.
bool TMainWindow::AskCommand(UINT id, std::string& command, const wchar_t* title, const wchar_t* question) {
    if (!Wanted(id)) {
        command.clear();
        return false;
    }
    // The prompt starts with the current command. ShowOptions later derives the tick from whether
    // a command is set, so an empty command always shows unticked.
    auto text = AskText(window_, title, question, W(command));
    if (!text || text->empty()) return false;
    command = Utf8(*text);
    return true;
}

void TMainWindow::KeepFailingRounds() {
    const bool wanted = Wanted(IDM_KEEP_FAILING_ROUNDS);
    // The option is switched off first, so a cancelled folder choice leaves it off. keepDir is
    // kept, though, and offered next time as the starting folder.
    options_.keepFailingRounds = false;
    if (!wanted) return;
    if (auto folder = AskFolder(window_, L"Keep Failing Rounds In", W(options_.keepDir))) {
        options_.keepDir = Utf8(*folder);
        options_.keepFailingRounds = true;
    }
}

void TMainWindow::CompareNumbers() {
    const bool wanted = Wanted(IDM_COMPARE_NUMBERS);
    // Unticking resets the mode only when the mode was Float, so a Tokens or Bytes mode is left
    // alone.
    if (options_.compareMode == TCompareMode::Float) options_.compareMode = TCompareMode::Bytes;
    if (!wanted) return;
    char start[64];
    auto [startEnd, ignored] =
        std::to_chars(start, start + sizeof start, options_.floatEps > 0 ? options_.floatEps : 1e-6);
    auto text = AskText(window_, L"Compare Numbers Within",
                        L"Tokens that are numbers may differ by at most (absolute or relative):",
                        W(std::string(start, startEnd)));
    if (!text) return;
    const double value = app::FloatEpsFromText(Utf8(*text));
    // Accepting a tolerance also drops the checker, since a checker would override the compare
    // mode.
    options_.compareMode = TCompareMode::Float;
    options_.floatEps = value;
    options_.checker.clear();
}

void TMainWindow::AskTimeLimit(UINT id, const wchar_t* title, std::uint32_t& limitMs) {
    const bool wanted = Wanted(id);
    // The limit is cleared first, so a cancel leaves no limit. The prompt always starts at 10000
    // rather than at the current value.
    limitMs = kNoTimeLimit;
    if (!wanted) return;
    auto text = AskText(window_, title, L"Milliseconds:", L"10000");
    if (!text) return;
    limitMs = app::TimeLimitFromText(Utf8(*text));
}

void TMainWindow::AskMegabytes(UINT id, const wchar_t* title, std::uint64_t& limitMb) {
    const bool wanted = Wanted(id);
    // 0 means no limit. The prompt always starts at 256.
    limitMb = 0;
    if (!wanted) return;
    auto text = AskText(window_, title, L"Megabytes:", L"256");
    if (!text) return;
    limitMb = app::MegabytesFromText(Utf8(*text));
}

void TMainWindow::ShrinkFailingInput() {
    const bool wanted = Wanted(IDM_SHRINK_FAILING_INPUT);
    options_.shrink = false;
    if (!wanted) return;
    auto text = AskText(window_, L"Shrink Failing Input",
                        L"After the first failing round, look for a smaller input that fails the same way for at "
                        L"most (seconds):",
                        std::to_wstring(options_.shrinkTimeSeconds));
    if (!text) return;
    // The prompt started from the current number of seconds; the option is switched on only once
    // an answer is given.
    options_.shrinkTimeSeconds = app::ShrinkSecondsFromText(Utf8(*text));
    options_.shrink = true;
}

void TMainWindow::CpuTimeLimit() {
    const bool wanted = Wanted(IDM_CPU_TIME_LIMIT);
    options_.cpuTimeLimitMs = 0;
    if (!wanted) return;
    auto text = AskText(window_, L"CPU Time Limit",
                        L"The contestant's CPU time (user + system), in milliseconds. Time Limitation, the wall "
                        L"clock, becomes twice it:",
                        L"1000");
    if (!text) return;
    options_.cpuTimeLimitMs = app::CpuTimeLimitFromText(Utf8(*text));
    // An accepted CPU limit also rewrites the Time Limitation field with the wall-clock limit
    // derived from it. Unticking leaves that field as it is.
    SetText(Edit4, std::to_string(WallClockForCpuLimitMs(options_.cpuTimeLimitMs)));
}

void TMainWindow::StackLimit() {
    const bool wanted = Wanted(IDM_STACK_LIMIT);
    // An empty text means no stack limit. The parsed answer may be "unlimited", which ShowOptions
    // shows without a unit.
    options_.stackLimit.clear();
    if (!wanted) return;
    auto text =
        AskText(window_, L"Stack Limit",
                L"Stack for the generator, standard and contestant programs, in megabytes, or unlimited:", L"256");
    if (!text) return;
    options_.stackLimit = app::StackLimitFromText(Utf8(*text));
}

}  // namespace tavro::win32
