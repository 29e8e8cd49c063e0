// Every modal box and dialog the window shows goes through here, so that a
// test can answer it in place of a user and see what was asked.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <optional>
#include <string>

namespace tavro::win32 {

enum class TModalKind { MessageBox, OpenFile, SaveFile, Folder, Prompt };

struct TModalRequest {
    TModalKind kind = TModalKind::MessageBox;
    HWND owner = nullptr;
    std::wstring caption;
    std::wstring text;              // the box's text or the prompt's question
    std::wstring initial;           // the prompt's or the folder's starting value
    UINT boxFlags = 0;              // MessageBoxW's icon and buttons
    OPENFILENAMEW* file = nullptr;  // for OpenFile and SaveFile: what the system dialog would get
};

// An answer: nothing for Cancel (or No); for a file dialog the answer is the
// chosen name, which the caller copies into `file` as the system would.
using TModalAnswer = std::function<std::optional<std::wstring>(const TModalRequest&)>;

// While one is installed, it answers in place of the system.
const TModalAnswer* InstalledModalAnswer();

class TModalAnswerScope {
public:
    explicit TModalAnswerScope(TModalAnswer answer);
    ~TModalAnswerScope();
    TModalAnswerScope(const TModalAnswerScope&) = delete;
    TModalAnswerScope& operator=(const TModalAnswerScope&) = delete;

private:
    TModalAnswer previous_;
};

}  // namespace tavro::win32
