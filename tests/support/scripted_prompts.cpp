// Scripted answers for the prompts.
#include "tests/support/scripted_prompts.h"

namespace testing_support {

using platform::MessageAnswer;
using platform::MessageButtons;

ScriptedPrompts::ScriptedPrompts() : m_previous(platform::InstallPrompts(this)) {}

ScriptedPrompts::~ScriptedPrompts() {
    platform::InstallPrompts(m_previous);
}

std::vector<std::string> ScriptedPrompts::MessageTexts() const {
    std::vector<std::string> texts;
    for (const Message& message : messages) {
        texts.push_back(message.text);
    }
    return texts;
}

MessageAnswer ScriptedPrompts::ShowMessage(QWidget*, const std::string& text,
                                           MessageButtons buttons, platform::MessageIcon icon) {
    messages.push_back({text, buttons, icon});
    if (answers.empty()) {
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

MessageAnswer ScriptedPrompts::Ask(QWidget* owner, const std::string& text,
                                   const platform::QuestionButtons& names) {
    questionButtons.push_back(names);
    return ShowMessage(owner, text, MessageButtons::YesNoCancel, platform::MessageIcon::Question);
}

std::optional<std::string> ScriptedPrompts::ChooseOpenFile(
    QWidget*, const std::string& startFolder, const std::vector<std::string>& nameFilters) {
    ++openFileDialogs;
    openFileStarts.push_back(startFolder);
    openFileFilters = nameFilters;
    if (openFileChoices.empty()) {
        return std::nullopt;
    }
    auto choice = openFileChoices.front();
    openFileChoices.pop_front();
    return choice;
}

std::optional<std::string> ScriptedPrompts::ChooseFolder(QWidget*, const std::string& title,
                                                         const std::string& startFolder) {
    folderPickerTitles.push_back(title);
    folderPickerStarts.push_back(startFolder);
    if (folderChoices.empty()) {
        return std::nullopt;
    }
    auto choice = folderChoices.front();
    folderChoices.pop_front();
    return choice;
}

}  // namespace testing_support
