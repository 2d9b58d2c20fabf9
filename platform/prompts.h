// What needs a person: message boxes, the open-file dialog and the folder picker.
// Everything goes through one replaceable object so that tests can answer instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageIcon { None, Exclamation, Question };

// The answers keep the values of the Windows dialog results.
enum class MessageAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// The words on a question's three buttons, for what each does ("Move to Trash", "Keep and
// Export", "Cancel"), in place of Yes, No and Cancel.
struct QuestionButtons {
    std::string yes;
    std::string no;
    std::string cancel;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // A question with three buttons named for what they do; its lines are broken only where the
    // text breaks them. Enter answers No, Escape Cancel. Unless a test's prompts answer it
    // otherwise, it is the message box of the three.
    virtual MessageAnswer Ask(QWidget* owner, const std::string& text,
                              const QuestionButtons& names) {
        (void)names;
        return ShowMessage(owner, text, MessageButtons::YesNoCancel, MessageIcon::Question);
    }
    // A modal message box captioned with the application name.
    virtual MessageAnswer ShowMessage(QWidget* owner, const std::string& text,
                                      MessageButtons buttons, MessageIcon icon) = 0;
    // The open-file dialog, starting in `startFolder` (the working folder when empty) with
    // `nameFilters` to choose from, the first one chosen ("Movies (*.mp4 *.mkv)"). Empty when
    // cancelled.
    virtual std::optional<std::string> ChooseOpenFile(
        QWidget* owner, const std::string& startFolder,
        const std::vector<std::string>& nameFilters) = 0;
    // The folder picker. Empty when cancelled.
    virtual std::optional<std::string> ChooseFolder(QWidget* owner, const std::string& title,
                                                    const std::string& startFolder) = 0;
};

// The prompts in use: real Qt dialogs unless a test installed its own.
Prompts& CurrentPrompts();
// Installs other prompts (nullptr restores the real ones); returns the previous ones.
Prompts* InstallPrompts(Prompts* prompts);

// The application name that captions every message box: "Stillpick", as the desktop names it.
std::string ApplicationName();

// Shorthand for the questions of the program.
MessageAnswer AskQuestion(QWidget* owner, const std::string& text, const QuestionButtons& names);

// Shorthand for the message boxes of the program.
MessageAnswer AfxMessageBox(QWidget* owner, const std::string& text,
                            MessageButtons buttons = MessageButtons::Ok,
                            MessageIcon icon = MessageIcon::Exclamation);

}  // namespace platform
