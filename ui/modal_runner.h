// How the window's modal dialogs and message boxes are run. For the user that
// is exec(); tests install an answer instead, so that no person is needed.
#pragma once

#include <functional>

class QDialog;

namespace tavro::ui {

// Gives the dialog's result code, as exec() would.
using TModalAnswer = std::function<int(QDialog& dialog)>;

// Shows `dialog` modally, or hands it to the installed answer.
int RunModal(QDialog& dialog);

// Answers every modal dialog shown while it lives; scopes nest.
class TModalAnswerScope {
public:
    explicit TModalAnswerScope(TModalAnswer answer);
    ~TModalAnswerScope();
    TModalAnswerScope(const TModalAnswerScope&) = delete;
    TModalAnswerScope& operator=(const TModalAnswerScope&) = delete;

private:
    TModalAnswer previous_;
};

}  // namespace tavro::ui
