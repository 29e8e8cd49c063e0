// The native window driven as a user would, with messages: fields set with
// WM_SETTEXT, buttons pressed with BM_CLICK, menu items sent as WM_COMMAND,
// Memo1 and the Report window read back; dialogs and boxes are answered by a
// script in place of a person.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "win32/ini_settings_store.h"
#include "win32/main_window.h"
#include "win32/modal_answers.h"
#include "win32/report_window.h"
#include "win32/resource_ids.h"
#include "win32/window_layout.h"

using namespace tavro::win32;
namespace fs = std::filesystem;

namespace {

// A fixture program as the window is given it: a Windows path, quoted.
std::wstring Fixture(const std::string& name) {
    // TAVRO_FIXTURE_DIR is a forward-slash path, so "/tmp/fx" with "sum" becomes "/tmp/fx/sum.exe"
    // here, then "Z:/tmp/fx/sum.exe" on the next line.
    std::string path = std::string(TAVRO_FIXTURE_DIR) + "/" + name + ".exe";
    if (path.front() == '/') path = "Z:" + path;  // Wine's drive for the Unix root
    // make_preferred turns the slashes into backslashes, and the quotes keep a path with spaces as
    // one word, so callers can append arguments such as L" 2 4" after it.
    return L"\"" + fs::path(path).make_preferred().wstring() + L"\"";
}

std::wstring TextOf(HWND control) {
    // The buffer gets one extra place for the terminator GetWindowTextW writes, and resize then
    // drops it; an empty control gives length 0 and an empty string.
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Edit controls separate lines with CR LF, so each getline piece loses its trailing '\r'; a final
// line ending adds no empty line, because getline stops at the end of the stream.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::wstringstream in(text);
    for (std::wstring line; std::getline(in, line);) {
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void Pump() {
    // Drains every queued message without blocking and returns as soon as the queue is empty, so
    // work the window posts to itself gets done before the next check.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A filter as the system takes it, its inner nulls kept.
template <std::size_t N>
std::wstring Filter(const wchar_t (&text)[N]) {
    // N - 1 drops only the literal's own terminator: L"A\0B\0" has N = 5 and gives the four
    // characters A, null, B, null, the same form TScript cuts from a dialog's filter.
    return std::wstring(text, N - 1);
}

// Handles the window's messages until `done` or 30 s.
bool PumpUntil(const std::function<bool()>& done) {
    // Steady clock, so a change of the system time cannot shorten or stretch the 30 s limit.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        // Returning false instead of waiting on lets the caller's ASSERT_TRUE fail rather than
        // hang the suite.
        if (std::chrono::steady_clock::now() > until) return false;
        // Sleeps up to 10 ms or until input arrives, so the loop neither spins nor misses
        // messages; with no handles only the queue can wake it.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    return true;
}

// Answers every box and dialog with the next answer in line (nothing:
// Cancel, or No), and records what was asked.
struct TScript {
    // Taken from the front, one per question that is not a plain OK box; std::nullopt stands for
    // Cancel or No.
    std::deque<std::optional<std::wstring>> answers;
    // Every request in the order asked, OK boxes included, so indexes such as asked[3] count those
    // too.
    std::vector<TModalRequest> asked;
    std::vector<std::wstring> filters;  // of the file dialogs, nulls kept
    // The lambda handed to the scope records each request first, then picks its answer.
    TModalAnswerScope scope{[this](const TModalRequest& request) -> std::optional<std::wstring> {
        asked.push_back(request);
        if (request.file) {
            const wchar_t* filter = request.file->lpstrFilter;
            std::size_t length = 0;
            while (filter[length] || filter[length + 1]) ++length;
            filters.emplace_back(filter, length + 1);
            asked.back().file = nullptr;  // gone once the dialog returns
        }
        // OK-only boxes are answered without using up a queued answer, so a script lists answers
        // only for real questions; an error box shown before a prompt takes nothing from the
        // queue.
        if (request.kind == TModalKind::MessageBox && (request.boxFlags & MB_TYPEMASK) == MB_OK) return L"";
        // Running out of answers means Cancel or No, never a stale repeat of an earlier one.
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }};
};

class TWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        // Process id plus tick count gives each test its own folder, so parallel or repeated runs
        // never share settings or result files.
        dir_ = fs::path(base) /
               (L"tavro-window-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()));
        fs::create_directories(dir_);
        previous_ = fs::current_path();
        fs::current_path(dir_);  // the scratch folder "Temp" goes here
        // Each test starts with a window already open; tests about starting close it first and
        // reopen.
        Open();
    }
    void TearDown() override {
        // The window goes first, while the working folder is still its scratch folder, and only
        // then is the folder removed.
        form_.reset();
        fs::current_path(previous_);
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    void Open() {
        // Settings go to a file in the scratch folder, so no test reads or writes the settings of
        // a real start.
        form_ = std::make_unique<TMainWindow>(std::make_unique<TIniSettingsStore>(dir_ / L"settings.ini"));
        ShowWindow(form_->Handle(), SW_SHOW);
        // Lets the window handle what it queued for itself while being created and shown.
        Pump();
    }
    // Closes as the close button does, and waits for it to go.
    void CloseWindow() {
        // Posted rather than sent, so the close travels through the queue the way the close
        // button's does, and whatever the window does on closing runs inside PumpUntil.
        PostMessageW(form_->Handle(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([this] { return form_->IsDestroyed(); }));
        form_.reset();
    }
    // SendMessageW runs the window's handler before it returns, so a dialog or box it opens has
    // already been answered by the script when these helpers come back; tests check script.asked
    // right after them.
    void Type(HWND field, const std::wstring& text) { SendMessageW(field, WM_SETTEXT, 0, (LPARAM)text.c_str()); }
    void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }
    void Menu(UINT id) { SendMessageW(form_->Handle(), WM_COMMAND, id, 0); }
    bool Ticked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // A run of the fixtures, waited for.
    void Compare(const std::wstring& generator, const std::wstring& contestant, const wchar_t* rounds) {
        // The standard program is always the sum fixture; only contestant, generator and round
        // count vary.
        Type(form_->Edit1, Fixture("sum"));
        Type(form_->Edit2, contestant);
        Type(form_->Edit3, generator);
        Type(form_->Edit5, rounds);
        // Compare! starts the run without waiting for it, so the loop below pumps messages until
        // the run reports it has ended.
        Click(form_->Button4);
        ASSERT_TRUE(PumpUntil([this] { return !form_->RunIsGoing(); }));
    }
    std::vector<std::wstring> Memo() { return Lines(TextOf(form_->Memo1)); }

    fs::path dir_, previous_;
    std::unique_ptr<TMainWindow> form_;
};

RECT PlaceOf(HWND control) {
    // GetWindowRect gives screen coordinates; mapping the two corners into the parent's client
    // area makes a group box's children relative to the box, as the designed numbers are.
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(TWindowTest, ShowsTheDesignedWindow) {
    HWND w = form_->Handle();
    EXPECT_EQ(TextOf(w), L"TAVRO Compare 1.0");
    // Every designed size below is passed through Scaled with this text height before comparing,
    // so the checks follow the font the window uses.
    const int h = form_->TextHeight();
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, Scaled(568, h));
    EXPECT_EQ(client.bottom, Scaled(257, h));
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    // No sizing frame or maximize box: the window keeps its designed size; it can only be
    // minimized.
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);

    // Places, as designed (the group boxes' contents relative to the box).
    struct TCase {
        HWND control;
        int left, top, width, height;
        const wchar_t* text;
    } cases[] = {
        {form_->Edit1, 144, 12, 321, 21, L"Path..."},
        {form_->Button1, 471, 10, 75, 24, L"&Browser"},
        {form_->Edit2, 144, 40, 321, 21, L"Path..."},
        {form_->Edit3, 144, 68, 321, 21, L"Path..."},
        {form_->Button3, 471, 67, 75, 24, L"&Browser"},
        {form_->Button4, 469, 229, 75, 25, L"Compare!"},
        {form_->GroupBox1, 16, 102, 225, 121, L"Execute && Compare Options"},
        {form_->Edit4, 16 + 113, 102 + 20, 60, 21, L"1000"},
        {form_->Edit5, 16 + 113, 102 + 42, 60, 21, L"1"},
        {form_->CheckBox2, 16 + 30, 102 + 89, 119, 17, L"Save Result"},
        {form_->Memo1, 247 + 3, 102 + 16, 291, 100, nullptr},
    };
    // Checks place, size and, where given, caption of each control; Memo1 has no text entry
    // because its text is the multi-line hint checked afterwards.
    for (const TCase& c : cases) {
        const RECT r = PlaceOf(c.control);
        EXPECT_EQ(r.left, Scaled(c.left, h));
        EXPECT_EQ(r.top, Scaled(c.top, h));
        EXPECT_EQ(r.right - r.left, Scaled(c.width, h));
        EXPECT_EQ(r.bottom - r.top, Scaled(c.height, h));
        if (c.text) {
            EXPECT_EQ(TextOf(c.control), c.text);
        }
    }
    EXPECT_EQ(TextOf(form_->Label2), L"Standard Program: ");
    // The starting hint is seven lines, the same count each compared round adds later.
    EXPECT_EQ(Memo().size(), 7u);
    EXPECT_EQ(Memo()[2], L"Press 'Compare!' to compare standard program and ");
    EXPECT_TRUE(GetWindowLongW(form_->Memo1, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongW(form_->Memo1, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(Ticked(form_->CheckBox1) || Ticked(form_->CheckBox2));

    // The Tab key's order, from Edit1 round to it again.
    std::vector<HWND> order;
    // Walks forward through the tab stops; it stops when it comes back to Edit1, runs out, or has
    // taken 20 steps, so a loop that skips Edit1 cannot hang the test.
    HWND at = form_->Edit1;
    do {
        order.push_back(at);
        at = GetNextDlgTabItem(w, at, FALSE);
    } while (at && at != form_->Edit1 && order.size() < 20);
    const std::vector<HWND> designed = {form_->Edit1,     form_->Button1, form_->Edit2,     form_->Edit3,
                                        form_->Button2,   form_->Button3, form_->CheckBox1, form_->Edit4,
                                        form_->CheckBox2, form_->Edit5,   form_->Memo1,     form_->Button4};
    EXPECT_EQ(order, designed);

    // File and Help as designed, Run after them.
    HMENU bar = GetMenu(w);
    // Exactly three top-level menus, read by position, so Run must come third.
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    wchar_t text[64];
    const wchar_t* titles[] = {L"&File", L"&Help", L"&Run"};
    for (int i = 0; i < 3; ++i) {
        GetMenuStringW(bar, i, text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, titles[i]);
    }
    EXPECT_EQ(MenuText(form_->MainMenu1.file, IDM_EXIT), L"E&xit");
    EXPECT_EQ(MenuText(form_->MainMenu1.help, IDM_ABOUT), L"&About");
}

TEST_F(TWindowTest, ThreeRoundsReachMemo1AndTheResultFile) {
    TScript script;
    script.answers = {(dir_ / L"result").wstring()};  // completed with .txt by the system dialog, not here
    // The tick opens the save dialog at once, which takes the one queued answer and reports its
    // filter.
    Click(form_->CheckBox2);
    ASSERT_TRUE(Ticked(form_->CheckBox2));
    ASSERT_EQ(script.filters.size(), 1u);
    EXPECT_EQ(script.filters[0], Filter(L"Result File(txt)\0*.txt\0"));

    // The generator prints "2 4" and both standard and contestant are the sum fixture, so every
    // round must match; three rounds of seven lines each give the 21 asserted below.
    Compare(Fixture("print_args") + L" 2 4", Fixture("sum"), L"3");
    const auto memo = Memo();
    ASSERT_EQ(memo.size(), 21u) << TextOf(form_->Memo1).c_str();
    for (int round = 0; round < 3; ++round) {
        const auto block = memo.begin() + round * 7;
        // Each block starts at round * 7, and its round header "#1:", "#2:" or "#3:" must be among
        // its first three lines.
        EXPECT_NE(std::find(block, block + 3, L"#" + std::to_wstring(round + 1) + L":"), block + 3) << round;
        EXPECT_EQ(block[6], L"Compare result: Two programs output are the same.");
    }
    std::ifstream result(dir_ / L"result", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(result)), {});
    // The result file was chosen before the run, and the run wrote it with Windows line endings.
    EXPECT_NE(written.find("\r\n"), std::string::npos);
    // The scratch folder "Temp", created in the working folder, is gone once the run ends.
    EXPECT_FALSE(fs::exists(dir_ / L"Temp"));
    EXPECT_EQ(TextOf(form_->Button4), L"Compare!");
    EXPECT_TRUE(IsWindowEnabled(form_->Edit1));
}

TEST_F(TWindowTest, Memo1KeepsItsLastLinesUnderACountOfTheDroppedOnes) {
    // A cap of 10 lines: 21 lines are written, the last 10 stay, and the first line counts the 21
    // - 10 = 11 dropped, giving 11 lines in all.
    form_->Run().SetMemoLineCap(10);
    Compare(Fixture("print_args") + L" 2 4", Fixture("sum"), L"3");
    const auto memo = Memo();
    ASSERT_EQ(memo.size(), 11u) << TextOf(form_->Memo1).c_str();
    EXPECT_EQ(memo[0], L"(11 earlier lines dropped)");
    // The last ten of 21: round 2 from its fifth line on, then round 3.
    EXPECT_EQ(memo[1].rfind(L"Executing Standard Program: ", 0), 0u) << memo[1];
    // memo[4] starts round 3's block, so memo[5] is its second line, the round header.
    EXPECT_EQ(memo[5], L"#3:");
    EXPECT_EQ(memo.back(), L"Compare result: Two programs output are the same.");
}

TEST_F(TWindowTest, AFailingRoundStopsTheRunAndIsListedInTheReportWindow) {
    TScript script;
    script.answers = {L"yes"};  // "Open the Report window?"
    // The command ticks Stop at First Failure, so five rounds are asked for but only the first is
    // run.
    Menu(IDM_STOP_AT_FIRST_FAILURE);
    EXPECT_TRUE(IsChecked(form_->MainMenu1.run, IDM_STOP_AT_FIRST_FAILURE));
    // An odd first number: sum_wrong leaves out the line feed.
    Compare(Fixture("print_args") + L" 3 4", Fixture("sum_wrong"), L"5");
    const auto memo = Memo();
    // One round: its seven lines, where the outputs first differ, and why the run ended.
    ASSERT_GT(memo.size(), 7u) << TextOf(form_->Memo1).c_str();
    EXPECT_EQ(memo[6], L"Compare result: Two programs output are different.");
    // The line after the round's seven gives the first place the outputs differ.
    EXPECT_EQ(memo[7].rfind(L"First difference: line 1, column 2", 0), 0u) << memo[7];
    EXPECT_EQ(memo.back(), L"Stopped at the first failure, round 1: the outputs are different.");
    ASSERT_FALSE(script.asked.empty());
    // After a failed run the window asks about the Report window; the scripted "yes" opens it.
    EXPECT_EQ(script.asked.back().text, L"1 of 1 rounds failed. Open the Report window?");

    TReportWindow& report = form_->ReportWindow();
    ASSERT_TRUE(report.IsVisible());
    EXPECT_EQ(TextOf(report.Handle()), L"TAVRO Compare Report");
    const std::wstring status = TextOf(report.StatusLine);
    EXPECT_EQ(status.rfind(L"1 round", 0), 0u) << status;
    EXPECT_NE(status.find(L"1 different"), std::wstring::npos) << status;
    // One failing round gives one entry in the list of failing rounds, starting with its number.
    ASSERT_EQ(SendMessageW(report.FailingRounds, LB_GETCOUNT, 0, 0), LRESULT{1});
    wchar_t item[256];
    SendMessageW(report.FailingRounds, LB_GETTEXT, 0, (LPARAM)item);
    EXPECT_EQ(std::wstring(item).rfind(L"#1: ", 0), 0u) << item;
    // The report holds one row for each line of Memo1.
    EXPECT_EQ(ListView_GetItemCount(report.Report), static_cast<int>(memo.size()));

    report.ShowFailingRound(0);
    // Showing the first failing round selects row 0, where its block begins.
    EXPECT_EQ(report.SelectedRow(), 0);
    EXPECT_NE(TextOf(report.Details).find(L"different"), std::wstring::npos);
    wchar_t row[256];
    ListView_GetItemText(report.Report, 6, 0, row, 256);
    EXPECT_STREQ(row, L"Compare result: Two programs output are different.");

    // Find (case aside) and copy.
    SendMessageW(report.FindField, WM_SETTEXT, 0, (LPARAM)L"OUTPUT ARE");
    // "OUTPUT ARE" in capitals still finds row 6, so the search ignores case.
    report.FindNext();
    EXPECT_EQ(report.SelectedRow(), 6);
    report.CopySelection();
    ASSERT_TRUE(OpenClipboard(report.Handle()));
    HANDLE copied = GetClipboardData(CF_UNICODETEXT);
    // A missing clipboard entry gives an empty string, so the check below fails instead of the
    // test dereferencing null.
    const std::wstring text = copied ? static_cast<const wchar_t*>(GlobalLock(copied)) : L"";
    if (copied) GlobalUnlock(copied);
    CloseClipboard();
    EXPECT_EQ(text, L"Compare result: Two programs output are different.");
}

TEST_F(TWindowTest, StopEndsTheRunWithItsLine) {
    Type(form_->Edit1, Fixture("sum"));
    // A contestant that sleeps 60 s under a 100 s time limit keeps round 1 going long enough to be
    // stopped by hand.
    Type(form_->Edit2, Fixture("sleep_ms") + L" 60000");
    Type(form_->Edit3, Fixture("print_args") + L" 1");
    Type(form_->Edit4, L"100000");
    Type(form_->Edit5, L"3");
    Click(form_->Button4);
    // Start returns at once, so the run is already going and the controls are already switched
    // over when Click comes back.
    ASSERT_TRUE(form_->RunIsGoing());
    EXPECT_EQ(TextOf(form_->Button4), L"Stop");
    EXPECT_FALSE(IsWindowEnabled(form_->Edit2));
    // File > Exit is grayed while a run goes on.
    EXPECT_EQ(GetMenuState(form_->MainMenu1.file, IDM_EXIT, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    // Once the contestant's program is running: the standard program's line is in.
    ASSERT_TRUE(PumpUntil([this] {
        // Waits for at least five lines and for the hint to be gone from the first line, so Stop
        // is pressed while round 1 is under way.
        const auto memo = Memo();
        return memo.size() >= 5 && memo[0] != L"Select Standard program, your program and Data-";
    }));
    // The same button, now captioned Stop, ends the run.
    Click(form_->Button4);
    ASSERT_TRUE(PumpUntil([this] { return !form_->RunIsGoing(); }));
    const auto memo = Memo();
    ASSERT_FALSE(memo.empty());
    EXPECT_EQ(memo.back(), L"Stopped at round 1.");
    EXPECT_EQ(TextOf(form_->Button4), L"Compare!");
    EXPECT_TRUE(IsWindowEnabled(form_->Edit2));
}

TEST_F(TWindowTest, ErrorsAndAboutAreMessageBoxes) {
    TScript script;
    // "abc" in the time limit field is refused before any run starts.
    Type(form_->Edit4, L"abc");
    Click(form_->Button4);
    // Only the error box was asked, and as an OK box it used up no answer.
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].caption, L"TAVRO Compare");
    EXPECT_EQ(script.asked[0].text, L"''abc'' is not a valid integer value.");
    EXPECT_EQ(script.asked[0].boxFlags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(form_->RunIsGoing());
    EXPECT_EQ(Memo().size(), 7u);  // the hint, untouched

    // About is an OK box too, so it takes no answer either.
    Menu(IDM_ABOUT);
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[1].caption, L"About TAVRO Compare 1.0");
    EXPECT_EQ(script.asked[1].boxFlags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    const auto about = Lines(script.asked[1].text);
    ASSERT_EQ(about.size(), 4u);
    EXPECT_EQ(about[0], L"TAVRO Compare 1.0");

    // A value the Run menu cannot take is shown the same way, and leaves the item unticked.
    script.answers = {L"-5"};
    Menu(IDM_MEMORY_LIMIT);
    ASSERT_EQ(script.asked.size(), 4u);
    EXPECT_EQ(script.asked[3].text, L"''-5'' is not a number of megabytes above 0.");
    EXPECT_FALSE(IsChecked(form_->MainMenu1.run, IDM_MEMORY_LIMIT));
}

TEST_F(TWindowTest, BrowseFillsTheFieldsFromOneRememberingDialog) {
    TScript script;
    const std::wstring spaced = L"C:\\Program Files\\judge\\std.exe";
    // One answer for each of the three Browse buttons; the nullopt cancels Button2's dialog.
    script.answers = {spaced, std::nullopt, spaced};
    // Edit3 holds a command with arguments, to show a browse replaces the whole field.
    Type(form_->Edit3, L"gen.exe 10 20");
    Click(form_->Button1);
    EXPECT_EQ(TextOf(form_->Edit1), spaced);  // no quotes added
    Click(form_->Button2);                    // cancelled
    EXPECT_EQ(TextOf(form_->Edit2), L"Path...");
    Click(form_->Button3);
    EXPECT_EQ(TextOf(form_->Edit3), spaced);  // the arguments are gone
    ASSERT_EQ(script.asked.size(), 3u);
    EXPECT_EQ(script.asked[0].initial, L"");
    // Button3's dialog opens on the name chosen through Button1, since all three buttons share one
    // dialog.
    EXPECT_EQ(script.asked[2].initial, spaced);  // the name last chosen through any button
    EXPECT_EQ(script.filters[0], Filter(L"Executable Program(exe)\0*.exe\0"));

    // The B of "&Browser" reaches Button1 only, with Alt and bare on a button.
    script.answers = {L"C:\\alt.exe", L"C:\\bare.exe"};
    // Fields in order: window, message, character, lParam, time, point. Alt+B is sent from Edit2,
    // a field that has no &B of its own.
    MSG alt{form_->Edit2, WM_SYSCHAR, L'b', 0, 0, {}};
    EXPECT_TRUE(form_->TranslateDialogMessage(alt));
    EXPECT_EQ(TextOf(form_->Edit1), L"C:\\alt.exe");
    // A bare 'b' with Button3 focused still presses Button1, even though Button3's caption carries
    // the same &B.
    MSG bare{form_->Button3, WM_CHAR, L'b', 0, 0, {}};
    EXPECT_TRUE(form_->TranslateDialogMessage(bare));
    EXPECT_EQ(TextOf(form_->Edit1), L"C:\\bare.exe");
    EXPECT_EQ(TextOf(form_->Edit3), spaced);
    // Enter and Escape press no button.
    Menu(IDOK);
    Menu(IDCANCEL);
    EXPECT_EQ(script.asked.size(), 5u);
}

TEST_F(TWindowTest, SaveResultCancelledUnticksAndKeepsTheEarlierPath) {
    TScript script;
    // An answer for the first tick and a cancel for the third; the second click unticks and asks
    // nothing.
    script.answers = {L"C:\\first.txt", std::nullopt};
    Click(form_->CheckBox2);
    EXPECT_TRUE(Ticked(form_->CheckBox2));
    Click(form_->CheckBox2);  // unticked: no dialog
    EXPECT_EQ(script.asked.size(), 1u);
    Click(form_->CheckBox2);  // ticked again, then cancelled
    ASSERT_EQ(script.asked.size(), 2u);
    // The cancelled dialog started from the name chosen on the first tick.
    EXPECT_EQ(script.asked[1].initial, L"C:\\first.txt");
    EXPECT_FALSE(Ticked(form_->CheckBox2));
    // The earlier name survives both the untick and the cancel.
    EXPECT_EQ(form_->ResultPath().ResultPath(), "C:\\first.txt");
}

TEST_F(TWindowTest, RunMenuItemsAskForTheirValuesAndShowThem) {
    TScript script;
    struct TCase {
        UINT id;
        const wchar_t* answer;
        const wchar_t* shown;
    } cases[] = {
        {IDM_CHECKER, L"chk.exe", L"&Checker\u2026 (chk.exe)"},
        {IDM_VALIDATOR, L"val.exe", L"&Validator\u2026 (val.exe)"},
        {IDM_INTERACTOR, L"int.exe", L"&Interactor\u2026 (int.exe)"},
        {IDM_GENERATOR_TIME_LIMIT, L"2500", L"&Generator Time Limit\u2026 (2500 ms)"},
        {IDM_OUTPUT_LIMIT, L"64", L"&Output Limit\u2026 (64 MB)"},
        {IDM_STACK_LIMIT, L"unlimited", L"Stack &Limit\u2026 (unlimited)"},
        {IDM_SHRINK_FAILING_INPUT, L"12", L"S&hrink Failing Input\u2026 (12 s)"},
        {IDM_CPU_TIME_LIMIT, L"700", L"C&PU Time Limit\u2026 (700 ms)"},
    };
    for (const TCase& c : cases) {
        // Each Run item asks for one value, and a ticked item shows it in brackets after its
        // caption.
        script.answers = {c.answer};
        Menu(c.id);
        EXPECT_TRUE(IsChecked(form_->MainMenu1.run, c.id)) << c.shown;
        EXPECT_EQ(MenuText(form_->MainMenu1.run, c.id), c.shown);
    }
    const auto state = form_->State();
    EXPECT_EQ(state.options.checker, "chk.exe");
    EXPECT_EQ(state.options.stackLimit, "unlimited");
    EXPECT_EQ(state.options.cpuTimeLimitMs, 700u);
    // Setting the CPU limit to 700 ms also set the wall-clock field to 1400.
    EXPECT_EQ(TextOf(form_->Edit4), L"1400");  // the wall clock, twice the CPU limit
    // Compare Tokens and a checker exclude each other.
    Menu(IDM_COMPARE_TOKENS);
    EXPECT_TRUE(IsChecked(form_->MainMenu1.run, IDM_COMPARE_TOKENS));
    EXPECT_FALSE(IsChecked(form_->MainMenu1.run, IDM_CHECKER));
    // Unticking forgets; Reset to Defaults brings every option back.
    Menu(IDM_VALIDATOR);
    EXPECT_EQ(MenuText(form_->MainMenu1.run, IDM_VALIDATOR), L"&Validator\u2026");
    Menu(IDM_RESET_TO_DEFAULTS);
    // After Reset to Defaults the whole state equals a default-built one.
    EXPECT_EQ(form_->State(), tavro::app::TWindowState{});
    EXPECT_EQ(TextOf(form_->Edit4), L"1000");
}

TEST_F(TWindowTest, RememberedSettingsComeBackOnlyWhenTicked) {
    // The first start shows the defaults and writes nothing.
    CloseWindow();
    EXPECT_FALSE(fs::exists(dir_ / L"settings.ini"));
    Open();
    TScript script;
    // A remembered keep folder must still be there at the next start.
    fs::create_directories(dir_ / L"kept");
    // The first answer goes to the Save Result dialog from CheckBox2, the second to the folder
    // asked for by Keep Failing Rounds.
    script.answers = {L"C:\\out dir\\result.txt", (dir_ / L"kept").wstring()};
    Type(form_->Edit2, L"  \"odd\" program  ");  // spaces and quotes kept exactly
    Type(form_->Edit5, L"250");
    Click(form_->CheckBox1);
    Click(form_->CheckBox2);
    Menu(IDM_KEEP_FAILING_ROUNDS);
    Menu(IDM_STOP_AT_FIRST_FAILURE);
    Menu(IDM_REMEMBER_SETTINGS);
    // Taken just before closing, so it is what must come back at the next start.
    const tavro::app::TWindowState before = form_->State();
    CloseWindow();
    ASSERT_TRUE(fs::exists(dir_ / L"settings.ini"));

    Open();
    // The whole state comes back, and the checks below confirm the controls show it too.
    EXPECT_EQ(form_->State(), before);
    EXPECT_EQ(TextOf(form_->Edit2), L"  \"odd\" program  ");
    EXPECT_TRUE(Ticked(form_->CheckBox2));
    EXPECT_TRUE(IsChecked(form_->MainMenu1.run, IDM_KEEP_FAILING_ROUNDS));
    // Unticked, the next start shows the designed defaults again.
    Menu(IDM_REMEMBER_SETTINGS);
    CloseWindow();
    EXPECT_FALSE(fs::exists(dir_ / L"settings.ini"));
    Open();
    EXPECT_EQ(form_->State(), tavro::app::TWindowState{});
}

TEST_F(TWindowTest, RememberedValuesTheMenuWouldRefuseAreLeftOutWithOneNotice) {
    CloseWindow();
    const fs::path gone = dir_ / L"gone";
    {
        std::ofstream ini(dir_ / L"settings.ini", std::ios::binary);
        // Two problems on disk: an infinite float tolerance and a keep folder that does not exist.
        ini << "RememberSettings=true\r\n[Run]\r\nCompareMode=float\r\nFloatEps=inf\r\nKeepFailingRounds=true\r\n"
            << "KeepFolder=" << gone.string() << "\r\n";
    }
    TScript script;
    Open();
    // The notice is shown only once the window is up, so it needs one more pump.
    Pump();
    // Both problems come in one box, with the warning icon.
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].boxFlags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(script.asked[0].text,
              L"Remembered settings the menu would refuse were left out: Run/FloatEps=inf. The "
              L"folder for Keep Failing Rounds, " +
                  gone.wstring() + L", no longer exists; tick the item to choose one.");
    // The refused tolerance is left out, so floatEps keeps its default of 0.
    EXPECT_EQ(form_->State().options.floatEps, 0.0);
    EXPECT_FALSE(IsChecked(form_->MainMenu1.run, IDM_KEEP_FAILING_ROUNDS));
    // The missing keep folder is reported, not created.
    EXPECT_FALSE(fs::exists(gone));
}

TEST_F(TWindowTest, SettingsThatCannotBeWrittenAreReportedWhenTheWindowCloses) {
    CloseWindow();
    // A folder in the file's place makes the write fail.
    fs::create_directories(dir_ / L"settings.ini");  // a folder where the file should go
    Open();
    Menu(IDM_REMEMBER_SETTINGS);
    // Made after the menu command, so the closing warning is the only request recorded.
    TScript script;
    CloseWindow();
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].boxFlags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(script.asked[0].text.rfind(L"The settings could not be saved: cannot write the settings file ", 0), 0u)
        << std::string(script.asked[0].text.begin(), script.asked[0].text.end());
}

TEST(TProgramFile, HasItsVersionRecordManifestAndIcon) {
    const std::wstring exe = fs::path(TAVRO_COMPARE_EXE).make_preferred().wstring();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block "\\" holds the fixed version record with the file version in two 32-bit
    // halves.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(0, 1)));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(14, 0)));
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904E4\\ProductName", reinterpret_cast<void**>(&text),
                               &length));
    EXPECT_STREQ(text, L"TAVRO Compare");

    // Loaded only as data and resources, so nothing in the program runs.
    HMODULE file = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(file, nullptr);
    // The manifest is read as a resource from the file, then searched as plain text.
    HRSRC manifest = FindResourceW(file, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr);
    const std::string xml(static_cast<const char*>(LockResource(LoadResource(file, manifest))),
                          SizeofResource(file, manifest));
    EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(xml.find("<dpiAware"), std::string::npos);
    EXPECT_NE(xml.find("asInvoker"), std::string::npos);
    // The icon must be loadable at 128 pixels from the program's resources.
    HICON icon = static_cast<HICON>(LoadImageW(file, MAKEINTRESOURCEW(IDI_TAVRO), IMAGE_ICON, 128, 128, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO parts{};
    // GetIconInfo makes fresh color and mask bitmaps, which are deleted below along with the icon.
    ASSERT_TRUE(GetIconInfo(icon, &parts));
    BITMAP picture{};
    GetObjectW(parts.hbmColor, sizeof picture, &picture);
    EXPECT_EQ(picture.bmWidth, 128);
    // 32 bits per pixel: the color bitmap carries an alpha channel.
    EXPECT_EQ(picture.bmBitsPixel, 32);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(icon);
    FreeLibrary(file);
}

}  // namespace
