// Prompts answered by the test: message boxes, the open-file dialog and the folder picker.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompts.h"

namespace testing_support {

// Installed for its lifetime. Every message shown is recorded; answers are taken from the
// queues, and an empty queue answers Ok / Cancel / nothing chosen.
class ScriptedPrompts final : public platform::Prompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    struct Message {
        std::string text;
        platform::MessageButtons buttons;
        platform::MessageIcon icon;
    };

    std::vector<Message> messages;
    std::deque<platform::MessageAnswer> answers;
    std::deque<std::optional<std::string>> openFileChoices;
    std::deque<std::optional<std::string>> folderChoices;
    int openFileDialogs = 0;
    std::vector<std::string> openFileStarts;
    std::vector<std::string> openFileFilters;  // of the last open-file dialog
    std::vector<std::string> folderPickerStarts;
    std::vector<std::string> folderPickerTitles;

    // The buttons' words of the questions asked (see Ask), in order.
    std::vector<platform::QuestionButtons> questionButtons;

    std::vector<std::string> MessageTexts() const;

    // Recorded as a message with Yes, No and Cancel, and its buttons' words kept.
    platform::MessageAnswer Ask(QWidget* owner, const std::string& text,
                                const platform::QuestionButtons& names) override;

    platform::MessageAnswer ShowMessage(QWidget* owner, const std::string& text,
                                        platform::MessageButtons buttons,
                                        platform::MessageIcon icon) override;
    std::optional<std::string> ChooseOpenFile(QWidget* owner, const std::string& startFolder,
                                              const std::vector<std::string>& nameFilters) override;
    std::optional<std::string> ChooseFolder(QWidget* owner, const std::string& title,
                                            const std::string& startFolder) override;

private:
    platform::Prompts* m_previous;
};

}  // namespace testing_support
