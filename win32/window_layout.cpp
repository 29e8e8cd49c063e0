/*
 * Holds the main window's designed control table and its hint text, and makes and measures the
 * window font that scales that table. CreateWindowFont first makes sure a Tahoma face exists. At
 * most once per process, if font enumeration finds none, it loads one privately from a fixed file.
 * It then asks for 11 pixels at the given DPI. TextHeight measures that font on a window's screen,
 * and callers pass the height to Scaled so each designed length grows in proportion to 13.
 */
#include "win32/window_layout.h"

#include "win32/resource_ids.h"

namespace tavro::win32 {

namespace {
using K = TControlKind;
// Places are in designed pixels, relative to the client area, or to the group box named in
// groupId.
constexpr TControlPlace kControls[] = {
    {IDC_LABEL1, K::Label, 0, 16, 234, 282, 13, L"Copyright (c) 2026 TAVRO Compare authors. MIT License."},
    {IDC_LABEL2, K::Label, 0, 16, 15, 94, 13, L"Standard Program: "},
    {IDC_LABEL3, K::Label, 0, 16, 43, 108, 13, L"Contestant's Program:"},
    {IDC_LABEL4, K::Label, 0, 16, 71, 123, 13, L"Data generated Program:"},
    {IDC_EDIT1, K::Edit, 0, 144, 12, 321, 21, L"Path..."},
    {IDC_BUTTON1, K::Button, 0, 471, 10, 75, 24, L"&Browser"},
    {IDC_EDIT2, K::Edit, 0, 144, 40, 321, 21, L"Path..."},
    {IDC_EDIT3, K::Edit, 0, 144, 68, 321, 21, L"Path..."},
    {IDC_BUTTON2, K::Button, 0, 471, 39, 75, 24, L"&Browser"},
    {IDC_BUTTON3, K::Button, 0, 471, 67, 75, 24, L"&Browser"},
    {IDC_GROUPBOX1, K::GroupBox, 0, 16, 102, 225, 121, L"Execute && Compare Options"},
    {IDC_LABEL5, K::Label, IDC_GROUPBOX1, 30, 23, 77, 13, L"Time Limitation: "},
    {IDC_LABEL6, K::Label, IDC_GROUPBOX1, 179, 23, 17, 13, L"ms."},
    {IDC_LABEL7, K::Label, IDC_GROUPBOX1, 30, 45, 69, 13, L"Repeat Times:"},
    {IDC_CHECKBOX1, K::CheckBox, IDC_GROUPBOX1, 30, 67, 119, 17, L"Ignore Space"},
    {IDC_EDIT4, K::Edit, IDC_GROUPBOX1, 113, 20, 60, 21, L"1000"},
    {IDC_CHECKBOX2, K::CheckBox, IDC_GROUPBOX1, 30, 89, 119, 17, L"Save Result"},
    {IDC_EDIT5, K::Edit, IDC_GROUPBOX1, 113, 42, 60, 21, L"1"},
    {IDC_GROUPBOX2, K::GroupBox, 0, 247, 102, 297, 121, L"Compare Result"},
    {IDC_MEMO1, K::Memo, IDC_GROUPBOX2, 3, 16, 291, 100, kMemoHint},
    {IDC_BUTTON4, K::Button, 0, 469, 229, 75, 25, L"Compare!"},
};
}  // namespace

// The whole hint, its lines joined by CR LF as a multi-line edit control needs them.
const wchar_t kMemoHint[] =
    L"Select Standard program, your program and Data-\r\n"
    L"gen program.\r\n"
    L"Press 'Compare!' to compare standard program and \r\n"
    L"yours.\r\n"
    L"Hit: Data-gen program, Standard program and \r\n"
    L"your program must use standard I/O to scan and \r\n"
    L"print.";

// A view of the static table, valid for the whole run.
std::span<const TControlPlace> DesignedControls() { return kControls; }

namespace {
// Returning 0 stops the enumeration at the first match, which is all the check needs.
int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool HasFontFamily(const wchar_t* family) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, family, LF_FACESIZE);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// Windows has Tahoma. Wine ships one (Debian's fonts-wine) in a folder that
// a new Wine prefix does not use: without it a wider face stands in and the
// labels run into the edit boxes.
void LoadTahomaIfMissing() {
    // Only the first call looks; later calls return at once whatever it found.
    static bool tried = false;
    if (tried) return;
    tried = true;
    if (HasFontFamily(L"Tahoma")) return;
    // FR_PRIVATE keeps the face to this process. A missing file leaves the call failing quietly,
    // and another face stands in.
    AddFontResourceExW(L"Z:\\usr\\share\\wine\\fonts\\tahoma.ttf", FR_PRIVATE, nullptr);
}
}  // namespace

HFONT CreateWindowFont(int dpi) {
    LoadTahomaIfMissing();
    // A negative height asks for the character height rather than the cell height. At 144 DPI,
    // MulDiv(11, 144, 96) = 16.5, rounded to 17, gives -17.
    return CreateFontW(-MulDiv(11, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       L"Tahoma");
}

int TextHeight(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    // A zero height falls back to 13, so Scaled keeps every length at its designed size. A height
    // of 16 turns a 75-pixel button into MulDiv(75, 16, 13) = 92.
    return metrics.tmHeight > 0 ? metrics.tmHeight : kDesignedTextHeight;
}

}  // namespace tavro::win32
