/*
 * Builds the menu bar once, with File, Help and Run popups in that order, and provides helpers
 * that read or change any item by its command ID. ShowItem rewrites a caption and its tick
 * together. A caller that re-derives the whole Run menu from its options therefore needs only
 * ShowItem, Tick and Enable.
 */
#include "win32/main_menu.h"

#include <vector>

#include "win32/resource_ids.h"

namespace tavro::win32 {

namespace {
void Add(HMENU menu, UINT id, const wchar_t* text) { AppendMenuW(menu, MF_STRING, id, text); }
void Separator(HMENU menu) { AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); }
}  // namespace

TMainMenu CreateMainMenu() {
    TMainMenu m;
    m.bar = CreateMenu();
    m.file = CreatePopupMenu();
    m.help = CreatePopupMenu();
    m.run = CreatePopupMenu();
    // These captions must match the ones ShowOptions passes to ShowItem, because it replaces them
    // whenever the options are shown.
    Add(m.file, IDM_RESET_TO_DEFAULTS, L"&Reset to Defaults");
    Add(m.file, IDM_EXIT, L"E&xit");
    Add(m.help, IDM_ABOUT, L"&About");
    Add(m.run, IDM_STOP_AT_FIRST_FAILURE, L"Stop at &First Failure");
    Add(m.run, IDM_KEEP_FAILING_ROUNDS, L"&Keep Failing Rounds\u2026");
    Add(m.run, IDM_EXPAND_PLACEHOLDERS, L"&Expand Placeholders");
    Add(m.run, IDM_SHRINK_FAILING_INPUT, L"S&hrink Failing Input\u2026");
    Add(m.run, IDM_FIND_SLOWEST_INPUT, L"Fin&d Slowest Input");
    Separator(m.run);
    Add(m.run, IDM_CHECKER, L"&Checker\u2026");
    Add(m.run, IDM_COMPARE_TOKENS, L"Compare &Tokens");
    Add(m.run, IDM_COMPARE_NUMBERS, L"Compare &Numbers Within\u2026");
    Add(m.run, IDM_INTERACTOR, L"&Interactor\u2026");
    Add(m.run, IDM_VALIDATOR, L"&Validator\u2026");
    Separator(m.run);
    Add(m.run, IDM_GENERATOR_TIME_LIMIT, L"&Generator Time Limit\u2026");
    Add(m.run, IDM_STANDARD_TIME_LIMIT, L"&Standard Program Time Limit\u2026");
    Add(m.run, IDM_CPU_TIME_LIMIT, L"C&PU Time Limit\u2026");
    Add(m.run, IDM_MEMORY_LIMIT, L"&Memory Limit\u2026");
    Add(m.run, IDM_OUTPUT_LIMIT, L"&Output Limit\u2026");
    Add(m.run, IDM_STACK_LIMIT, L"Stack &Limit\u2026");
    Separator(m.run);
    Add(m.run, IDM_REMEMBER_SETTINGS, L"&Remember Settings");
    Separator(m.run);
    Add(m.run, IDM_REPORT_WINDOW, L"Report &Window");
    // Each popup is attached to the bar, so destroying the bar also frees the popups.
    AppendMenuW(m.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m.file), L"&File");
    AppendMenuW(m.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m.help), L"&Help");
    AppendMenuW(m.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m.run), L"&Run");
    return m;
}

std::wstring MenuText(HMENU menu, UINT id) {
    // With no buffer, GetMenuStringW returns the caption's length without the terminator; the
    // second call fills a buffer one character longer. An unknown ID or an empty caption gives an
    // empty string.
    const int length = GetMenuStringW(menu, id, nullptr, 0, MF_BYCOMMAND);
    if (length <= 0) return {};
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    GetMenuStringW(menu, id, text.data(), length + 1, MF_BYCOMMAND);
    return text.data();
}

bool IsChecked(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

void Tick(HMENU menu, UINT id, bool ticked) {
    CheckMenuItem(menu, id, MF_BYCOMMAND | (ticked ? MF_CHECKED : MF_UNCHECKED));
}

void ShowItem(HMENU menu, UINT id, const std::wstring& caption, bool ticked, const std::wstring& value) {
    std::wstring text = caption;
    // The value is added only to a ticked item. For example, "&Memory Limit…" ticked with "512 MB"
    // reads "&Memory Limit… (512 MB)"; unticked, it shows just the caption.
    if (ticked && !value.empty()) text += L" (" + value + L")";
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    // dwTypeData points into text, which outlives the call; the menu keeps its own copy of the
    // string.
    item.dwTypeData = text.data();
    // FALSE makes id a command ID rather than a position, matching the MF_BYCOMMAND lookups in the
    // other helpers.
    SetMenuItemInfoW(menu, id, FALSE, &item);
    Tick(menu, id, ticked);
}

void Enable(HMENU menu, UINT id, bool enabled) {
    // MF_GRAYED both dims the item and makes it unselectable.
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace tavro::win32
