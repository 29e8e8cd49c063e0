// The main window's controls at their designed places, for 96 pixels per
// inch and a text height of 13, and the scaling of that layout to the
// font's height on the user's screen.
#pragma once

#include <windows.h>

#include <span>

namespace tavro::win32 {

inline constexpr SIZE kDesignedClientSize{568, 257};
inline constexpr int kDesignedTextHeight = 13;

enum class TControlKind { Label, Edit, Button, GroupBox, CheckBox, Memo };

struct TControlPlace {
    int id;
    TControlKind kind;
    int groupId;  // 0: on the window; else the group box it sits in (its place is relative to it)
    int left, top, width, height;
    const wchar_t* text;
};

// In creation order, which is the order of the Tab key among those that take focus.
std::span<const TControlPlace> DesignedControls();

// The window's font: Tahoma, 11 pixels at 96 pixels per inch.
HFONT CreateWindowFont(int dpi);
// The font's text height (ascent plus descent) on `window`'s screen.
int TextHeight(HWND window, HFONT font);

// A designed length at the window's scale.
inline int Scaled(int length, int textHeight) { return MulDiv(length, textHeight, kDesignedTextHeight); }

// The first line of Memo1's hint, lines separated by CR LF.
extern const wchar_t kMemoHint[];

}  // namespace tavro::win32
